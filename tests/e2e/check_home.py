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
import sys

from e2e_support import App, Catalogue, app_args, centre, check, fetch, finish, init_device, \
    of_class, work_folder

CHIMORA = os.path.abspath(sys.argv[1])
CATALOGUE = os.path.abspath(sys.argv[2])

GREEN = [88, 162, 48, 1]
BLACK = [0, 0, 0, 1]
BAR = [235, 235, 235, 1]
LIGHT_GRAY = [170, 170, 170, 1]


def everything(node, out):
    out.append(node)
    for child in node.get("children", []):
        everything(child, out)
    return out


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
    work = work_folder("home")
    device = os.path.join(work, "device")
    with Catalogue(CATALOGUE, work) as service:
        init_device(CHIMORA, device)
        newest, hot, recommended, funny = (service_names(service.base, t) for t in (0, -2, -3, 4))
        check(newest != hot and hot != recommended, "the three lists differ in the catalogue")
        with App(CHIMORA, app_args(device, service.base)) as app:
            check_app(app, newest, hot, recommended, funny)
    finish(work, "home e2e: ok")


def check_app(app, newest, hot, recommended, funny):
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
        app.tap(items[0], "idle 5000")
        check_selection(app.dump(), 0, "back to The New")

    # The Categories grid.
    tab_buttons = [n for n in of_class(dump, "UITabBarButton") if n.get("title") == "Categories"]
    if not check(len(tab_buttons) == 1, "a Categories tab"):
        return
    app.tap(tab_buttons[0], "idle 15000")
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
        app.tap(back[0], "idle 5000")
        dump = app.dump()
        check([n.get("title") for n in of_class(dump, "UINavigationBar")] == ["Categories"],
              "back on the grid")
        check(len(of_class(dump, "CategoryIconView")) == 5, "the grid shows again")
        check(len(of_class(dump, "UITabBar")) == 1, "the tab bar is back")

    check(app.quit() == 0, "chimora ends cleanly")


main()
