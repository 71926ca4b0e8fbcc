#!/usr/bin/env python3
"""The Home and Categories tabs end to end: the reference catalogue on loopback, chimora driven
line by line through its automation script, checked from its dumps.

Home shows its own bar of three items under the navigation bar (the selected one green with
the underscore below it) over the list of the selected item, and all three lists have their
first page from the launch on. Categories shows five tiles; touching one opens its list at
touch-down with the tab bar hidden, and the back button returns to the grid.

usage: check_home.py CHIMORA CHIMORA_CATALOGUE
"""
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

CHIMORA = os.path.abspath(sys.argv[1])
CATALOGUE = os.path.abspath(sys.argv[2])
failures = []

GREEN = [88, 162, 48, 1]
BLACK = [0, 0, 0, 1]
BAR = [235, 235, 235, 1]
LIGHT_GRAY = [170, 170, 170, 1]


def check(cond, message):
    if not cond:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)
    return cond


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def fetch(url):
    with urllib.request.urlopen(url, timeout=10) as reply:
        return reply.read()


def visible(node, out):
    if node.get("hidden") or node.get("alpha", 1) <= 0:
        return out
    out.append(node)
    for child in node.get("children", []):
        visible(child, out)
    return out


def nodes(dump):
    out = []
    for window in dump["windows"]:
        visible(window, out)
    return out


def everything(node, out):
    out.append(node)
    for child in node.get("children", []):
        everything(child, out)
    return out


def of_class(dump, cls):
    return [n for n in nodes(dump) if n.get("class") == cls]


def centre(rect):
    return rect[0] + rect[2] / 2, rect[1] + rect[3] / 2


class App:
    """chimora reading its script from a pipe: one command written, its output read."""

    def __init__(self, args):
        self.proc = subprocess.Popen([CHIMORA, *args, "--headless", "--script", "-"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, env={**os.environ, "SDL_VIDEODRIVER": "offscreen",
                                                     "SDL_AUDIODRIVER": "dummy"})

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def dump(self):
        self.send("dump -")
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError("chimora ended early (exit %s)" % self.proc.poll())
        return json.loads(line)

    def tap(self, node):
        x, y = centre(node["screen"])
        self.send("tap %d %d" % (x, y))

    def quit(self):
        try:
            self.send("quit")
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        return self.proc.wait(timeout=30)


def row_names(dump):
    """The tone names of the rows in view, by row number ("3. Name" labels)."""
    out = {}
    for label in of_class(dump, "UILabel"):
        text = label.get("text") or ""
        head, _, name = text.partition(". ")
        if head.isdigit() and name:
            out[int(head)] = name.strip()
    return out


def service_names(base, type_):
    page = json.loads(fetch(base + "api/get_tones.php?pageIndex=0&pageSize=20&type=%d" % type_))
    return [item["name"][:-4] if item["name"].endswith(".caf") else item["name"]
            for item in page["items"]]


def check_rows(dump, expected, what):
    shown = row_names(dump)
    if not check(len(shown) >= 3, "%s: rows in view (%s)" % (what, sorted(shown))):
        return
    for number, name in sorted(shown.items()):
        check(0 < number <= len(expected) and expected[number - 1] == name,
              "%s: row %d shows %r (service: %r)" %
              (what, number, name, expected[number - 1] if 0 < number <= len(expected) else None))


def home_bar(dump):
    bars = of_class(dump, "SimpleTabBar")
    if not check(len(bars) == 1, "one tab bar of the home page on screen (%d)" % len(bars)):
        return None, [], None
    bar = bars[0]
    items = [c for c in bar["children"] if c.get("class") == "SimpleTabBarItem"]
    underscore = [c for c in bar["children"]
                  if c.get("class") == "UILabel" and c["frame"][3] == 2]
    return bar, items, underscore[0] if underscore else None


def item_title(item):
    labels = [c for c in item.get("children", []) if c.get("class") == "UILabel"]
    return labels[0] if labels else {}


def check_selection(dump, index, what):
    bar, items, underscore = home_bar(dump)
    if not bar or not check(len(items) == 3, "%s: three items (%d)" % (what, len(items))):
        return
    for i, item in enumerate(items):
        label = item_title(item)
        selected = i == index
        check(item.get("selected") == selected,
              "%s: item %d %s" % (what, i, "selected" if selected else "not selected"))
        check(label.get("textColor") == (GREEN if selected else BLACK),
              "%s: item %d title colour %s" % (what, i, label.get("textColor")))
    if check(underscore is not None, "%s: the underscore" % what):
        check(abs(underscore["frame"][0] - items[index]["frame"][0]) < 0.01 and
              abs(underscore["frame"][2] - items[index]["frame"][2]) < 0.01,
              "%s: underscore under item %d (%s)" % (what, index, underscore["frame"]))
        check(underscore.get("background") == GREEN,
              "%s: underscore colour %s" % (what, underscore.get("background")))


def main():
    work = tempfile.mkdtemp(prefix="chimora-e2e-home-")
    db = os.path.join(work, "catalogue.db")
    device = os.path.join(work, "device")
    port = free_port()
    base = "http://127.0.0.1:%d/" % port
    subprocess.run([CATALOGUE, "seed", "--db", db, "--seed", "7"], check=True,
                   capture_output=True, timeout=120)
    service = subprocess.Popen([CATALOGUE, "serve", "--db", db, "--port", str(port)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    app = None
    try:
        for _ in range(100):
            try:
                fetch(base)
                break
            except OSError:
                time.sleep(0.1)
        subprocess.run([CHIMORA, "device", "init", "--messenger", "--device-root", device],
                       check=True, capture_output=True, timeout=60)
        newest, hot, recommended, funny = (service_names(base, t) for t in (0, -2, -3, 4))
        check(newest != hot and hot != recommended, "the three lists differ in the catalogue")

        app = App(["--device-root", device, "--base-url", base,
                   "--report-url", base + "report/"])
        app.send("idle 15000")
        dump = app.dump()

        # The home page's own bar under the navigation bar.
        bar, items, _ = home_bar(dump)
        if bar:
            check(bar["screen"][1] == 64 and bar["screen"][2] == 320,
                  "the bar sits under the navigation bar, screen wide: %s" % bar["screen"])
            check(bar.get("background") == BAR, "bar colour %s" % bar.get("background"))
            check([item_title(i).get("text") for i in items] ==
                  ["The New", "The Hot", "Recommanded"],
                  "item titles %s" % [item_title(i).get("text") for i in items])
            separators = [c for c in bar["children"] if c.get("class") == "UIView"]
            check(len(separators) == 2 and
                  all(s.get("background") == LIGHT_GRAY and abs(s["frame"][2] - 1.2) < 1e-6
                      for s in separators),
                  "two light grey separators 1.2 wide: %s" %
                  [(s["frame"], s.get("background")) for s in separators])
        check_selection(dump, 0, "at launch")
        check_rows(dump, newest, "The New")
        tables = of_class(dump, "UITableView")
        if check(len(tables) == 1 and bar, "one list on the home page"):
            check(abs(tables[0]["screen"][1] - (bar["screen"][1] + bar["screen"][3])) < 0.01,
                  "the list starts under the bar: %s" % tables[0]["screen"])

        # Every list has its first page from the launch on: switching shows it at once.
        if len(items) == 3:
            app.tap(items[1])
            dump = app.dump()
            check_selection(dump, 1, "The Hot")
            check_rows(dump, hot, "The Hot (shown at once)")
            app.tap(items[2])
            dump = app.dump()
            check_selection(dump, 2, "Recommanded")
            check_rows(dump, recommended, "Recommanded (shown at once)")
            app.tap(items[0])
            app.send("idle 5000")
            check_selection(app.dump(), 0, "back to The New")

        # The Categories grid.
        tab_buttons = [n for n in of_class(dump, "UITabBarButton") if n.get("title") == "Categories"]
        if not check(len(tab_buttons) == 1, "a Categories tab"):
            return
        app.tap(tab_buttons[0])
        app.send("idle 15000")
        dump = app.dump()
        check(not of_class(dump, "SimpleTabBar"), "the home bar is gone with its tab")
        tiles = of_class(dump, "CategoryIconView")
        check([t["screen"][:2] for t in tiles] ==
              [[20, 84], [128, 84], [236, 84], [20, 198], [128, 198]],
              "five tiles in the grid: %s" % [t["screen"] for t in tiles])
        buttons = [c for t in tiles for c in t["children"] if c.get("class") == "UIButton"]
        check([b.get("image") for b in buttons] ==
              ["boy64", "girl64", "funny64", "classic64", "apple64"],
              "tile images %s" % [b.get("image") for b in buttons])
        titles = [c.get("text") for t in tiles for c in t["children"] if c.get("class") == "UILabel"]
        check(titles == ["Boys'", "Girls'", "Funny", "Classic", "iPhone"],
              "tile titles %s" % titles)
        if len(buttons) != 5:
            return

        # Touch-down on the funny tile opens its list before the finger is lifted.
        x, y = centre(buttons[2]["screen"])
        app.send("press %d %d" % (x, y))
        dump = app.dump()
        navs = of_class(dump, "UINavigationBar")
        check([n.get("title") for n in navs] == ["Funny"],
              "the funny list is open at touch-down: %s" % [n.get("title") for n in navs])
        hidden_bars = [n for w in dump["windows"] for n in everything(w, [])
                       if n.get("class") == "UITabBar"]
        check(len(hidden_bars) == 1 and hidden_bars[0].get("hidden"),
              "the tab bar hides under the pushed list")
        app.send("release 300 500")
        app.send("idle 15000")
        dump = app.dump()
        check([n.get("title") for n in of_class(dump, "UINavigationBar")] == ["Funny"],
              "lifting the finger elsewhere keeps the list open")
        check_rows(dump, funny, "Funny")
        back = [n for n in of_class(dump, "UINavigationButton")]
        if check(len(back) == 1 and back[0].get("title") == "Categories",
                 "the back button names the grid: %s" % [b.get("title") for b in back]):
            app.tap(back[0])
            app.send("idle 5000")
            dump = app.dump()
            check([n.get("title") for n in of_class(dump, "UINavigationBar")] == ["Categories"],
                  "back on the grid")
            check(len(of_class(dump, "CategoryIconView")) == 5, "the grid shows again")
            check(len(of_class(dump, "UITabBar")) == 1, "the tab bar is back")

        check(app.quit() == 0, "chimora ends cleanly")
        app = None
    finally:
        if app:
            app.proc.kill()
        service.terminate()
        service.wait(timeout=30)
    if failures:
        print("%d failure(s); work folder kept: %s" % (len(failures), work), file=sys.stderr)
        sys.exit(1)
    print("home e2e: ok")


main()
