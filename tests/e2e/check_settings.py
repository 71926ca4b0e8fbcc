#!/usr/bin/env python3
"""The settings screen end to end: the reference catalogue on loopback (which also serves the
online parameters and the update check), a device with a messenger, and chimora driven line by
line through its automation script, checked from its dumps. Every row's action, the update
check (no update, a release announced with `chimora-catalogue release`, the time-out while the
service is held still), sharing, and the about and forum pages.

usage: check_settings.py CHIMORA CHIMORA_CATALOGUE
Screenshots go to $CHIMORA_E2E_SHOTS when it names a folder.
"""
import json
import os
import plistlib
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

CHIMORA = os.path.abspath(sys.argv[1])
CATALOGUE = os.path.abspath(sys.argv[2])
SHOTS = os.environ.get("CHIMORA_E2E_SHOTS")
failures = []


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


def centre(rect):
    return rect[0] + rect[2] / 2, rect[1] + rect[3] / 2


def of_class(dump, name):
    return [n for n in nodes(dump) if n.get("class") == name]


def label(dump, text):
    found = [n for n in of_class(dump, "UILabel") if n.get("text") == text]
    return found[0] if found else None


def button(dump, title):
    found = [n for n in nodes(dump) if n.get("title") == title and "Button" in n.get("class", "")]
    return found[0] if found else None


def notices(dump):
    out = []
    for notice in of_class(dump, "NoticeOverlay"):
        out += [n.get("text") for n in visible(notice, []) if n.get("class") == "UILabel"]
    return out


def indicator(dump):
    found = of_class(dump, "ProgressIndicator")
    if not found:
        return None
    texts = [n.get("text") for n in visible(found[0], []) if n.get("class") == "UILabel"]
    return found[0].get("state"), texts[0] if texts else None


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

    def tap(self, node, settle="idle 5000"):
        x, y = centre(node["screen"])
        self.send("tap %d %d" % (x, y))
        self.send(settle)
        return self.dump()

    def shot(self, name):
        if SHOTS:
            self.send("shot " + os.path.join(SHOTS, name))

    def until(self, predicate, seconds=15):
        """Dumps every half second until predicate(dump) holds; answers the last dump."""
        deadline = time.monotonic() + seconds
        dump = self.dump()
        while not predicate(dump) and time.monotonic() < deadline:
            self.send("wait 500")
            dump = self.dump()
        return dump

    def quit(self):
        try:
            self.send("quit")
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        return self.proc.wait(timeout=30)


def row(app, text):
    """The settings row showing `text`, scrolled into the table's area."""
    dump = app.dump()
    table = of_class(dump, "UITableView")[0]["screen"]
    node = label(dump, text)
    for _ in range(3):
        if node and table[1] <= node["screen"][1] and \
                node["screen"][1] + node["screen"][3] <= table[1] + table[3]:
            return node
        # Rows below the fold: scroll up; above it: scroll down.
        up = not node or node["screen"][1] > table[1] + table[3] / 2
        app.send("drag 160 %d 160 %d 300" % ((450, 150) if up else (150, 450)))
        app.send("idle 2000")
        dump = app.dump()
        node = label(dump, text)
    return node


def dismiss_indicator(app):
    return app.until(lambda d: indicator(d) is None)


def main():
    work = tempfile.mkdtemp(prefix="chimora-e2e-settings-")
    db = os.path.join(work, "catalogue.db")
    device = os.path.join(work, "device")
    port = free_port()
    base = "http://127.0.0.1:%d/" % port
    subprocess.run([CATALOGUE, "seed", "--db", db, "--seed", "7", "--count", "12"], check=True,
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
        config = json.loads(fetch(base + "report/online_config.json"))
        subprocess.run([CHIMORA, "device", "init", "--messenger", "--device-root", device],
                       check=True, capture_output=True, timeout=60)
        pretone = os.path.join(device, "var/mobile/Documents/pretones/old.caf")
        os.makedirs(os.path.dirname(pretone), exist_ok=True)
        with open(pretone, "wb") as f:
            f.write(b"pretone")

        app = App(["--device-root", device, "--base-url", base, "--report-url", base + "report/",
                   "--language", "en"])
        app.send("idle 15000")
        dump = app.dump()
        tabs = [n for n in of_class(dump, "UITabBarButton") if n.get("title") == "Setting"]
        if not check(len(tabs) == 1, "the Setting tab"):
            return
        dump = app.tap(tabs[0])
        app.shot("settings.png")
        bars = of_class(dump, "UINavigationBar")
        check(bars and bars[0].get("title") == "Setting", "the Setting screen is on top")
        for text in ["Prefetch", "Clear Cache", "Reset Tone", "Check for Update",
                     "Share with friends", config.get("UPID_RECOMMANDED_APP_Name_En")]:
            check(label(dump, text) is not None, "the row %r shows" % text)
        headers = [n.get("text") for n in of_class(dump, "UITableViewHeaderFooterView")]
        check(headers == ["Setting", "Help"], "section headers: %s" % headers)
        compose = [n for n in of_class(dump, "UINavigationButton") if n.get("systemItem") == 7]
        check(len(compose) == 1, "the forum button shows (the service names a forum)")

        # The recommended application opens its address through the system.
        dump = app.tap(row(app, config.get("UPID_RECOMMANDED_APP_Name_En")))
        check(dump["host"]["urls"] == [config["UPID_RECOMMANDED_APP_URL"]],
              "the recommended application opens: %s" % dump["host"]["urls"])

        # Prefetch: off quietly, on with a notice; stored in the user defaults.
        switch = of_class(dump, "UISwitch")[0]
        dump = app.tap(switch)
        check(of_class(dump, "UISwitch")[0].get("on") is False, "the switch turns off")
        check(notices(dump) == [], "turning prefetch off shows nothing: %s" % notices(dump))
        prefs = os.path.join(device, "var/mobile/Library/Preferences/com.chimora.free.plist")
        with open(prefs, "rb") as f:
            check(plistlib.load(f).get("prefetch_toggle_off") is True, "stored as turned off")
        dump = app.tap(of_class(dump, "UISwitch")[0])
        check(of_class(dump, "UISwitch")[0].get("on") is True, "the switch turns on")
        check("Turning Prefetch on can speed up downloading" in notices(dump),
              "turning prefetch on says why: %s" % notices(dump))

        # Clear Cache empties the pretones.
        dump = app.tap(row(app, "Clear Cache"))
        check("Cache cleared" in notices(dump), "Cache cleared: %s" % notices(dump))
        check(not os.path.exists(pretone), "the pretone is gone")

        # Reset Tone installs the default tone and offers the respring.
        dump = app.tap(row(app, "Reset Tone"))
        alerts = of_class(dump, "UIAlertView")
        check(len(alerts) == 1 and alerts[0].get("message") == "Tone reset",
              "the respring alert: %s" % [a.get("message") for a in alerts])
        respring = button(dump, "Respring now")
        if check(respring is not None, "the alert offers 'Respring now'"):
            dump = app.tap(respring)
            check("killall SpringBoard" in dump["host"]["commands"], "the respring is recorded")

        # Update check: nothing announced yet.
        dump = app.tap(row(app, "Check for Update"), settle="idle 10000")
        state = indicator(dump)
        check(state == ("success", "No updates found"), "no update yet: %s" % (state,))
        dump = dismiss_indicator(app)
        check(indicator(dump) is None, "the indicator goes by itself")

        # The operator announces a release; the next check offers it.
        subprocess.run([CATALOGUE, "release", "9.0", base + "get/chimora-9.0.deb", "--log",
                        "Faster lists", "--db", db], check=True, capture_output=True, timeout=60)
        dump = app.tap(row(app, "Check for Update"), settle="idle 10000")
        alerts = of_class(dump, "UIAlertView")
        app.shot("new-version.png")
        check(len(alerts) == 1 and alerts[0].get("title") == "New Version Found9.0" and
              alerts[0].get("message") == "Faster lists",
              "the new-version alert: %s" % [(a.get("title"), a.get("message")) for a in alerts])
        check(indicator(dump) is None, "no indicator under the alert")
        update = button(dump, "Update now")
        if check(update is not None, "the alert offers 'Update now'"):
            dump = app.tap(update)
            check(dump["host"]["urls"][-1:] == [base + "get/chimora-9.0.deb"],
                  "Update now opens the announced address: %s" % dump["host"]["urls"])

        # The service holds still: the check gives up after its time-out, and the answer that
        # comes afterwards changes nothing.
        service.send_signal(signal.SIGSTOP)
        try:
            dump = app.tap(row(app, "Check for Update"), settle="wait 300")
            app.shot("checking.png")
            check(indicator(dump) == ("spinning", "Checking"), "checking: %s" % (indicator(dump),))
            dump = app.until(lambda d: indicator(d) and indicator(d)[0] == "error", 15)
            check(indicator(dump) == ("error", "Update checking error"),
                  "the time-out: %s" % (indicator(dump),))
            app.shot("checking-error.png")
        finally:
            service.send_signal(signal.SIGCONT)
        app.send("idle 10000")
        dump = dismiss_indicator(app)
        check(not of_class(dump, "UIAlertView"), "the late answer shows nothing")

        # Sharing: the platforms in English order; cancel posts nothing, a choice posts.
        dump = app.tap(row(app, "Share with friends"))
        app.shot("sharing.png")
        sheets = of_class(dump, "UIActionSheet")
        buttons = [n for n in visible(sheets[0], []) if "Button" in n.get("class", "")] \
            if sheets else []
        titles = [n.get("title") for n in sorted(buttons, key=lambda n: n["screen"][1])]
        check(titles == ["Facebook", "Twitter", "Sina Weibo", "Tencent Weibo", "Renren",
                         "Douban", "Cancel"], "the sharing list: %s" % titles)
        dump = app.tap(button(dump, "Cancel"))
        check(not of_class(dump, "UIActionSheet") and dump["host"]["posts"] == [],
              "cancel posts nothing")
        dump = app.tap(row(app, "Share with friends"))
        dump = app.tap(button(dump, "Twitter"))
        posts = dump["host"]["posts"]
        check(posts == [{"platform": "twitter", "text": config["UPID_SHARE_TEXT_EN"],
                         "image": "wt57"}], "the post is recorded: %s" % posts)

        # About Us: the maker's page, with the tab bar hidden.
        dump = app.tap(row(app, "About Us"))
        bars = of_class(dump, "UINavigationBar")
        check(bars and bars[0].get("title") == "About Us", "the About Us page is pushed")
        check(not of_class(dump, "UITabBar"), "the tab bar is hidden under the page")
        back = [n for n in of_class(dump, "UINavigationButton") if n["screen"][0] < 100]
        if check(back, "the page has a back button"):
            dump = app.tap(back[0])
            check(of_class(dump, "UITabBar"), "the tab bar is back with the settings")

        # The forum page, from the navigation bar's compose button.
        compose = [n for n in of_class(dump, "UINavigationButton") if n.get("systemItem") == 7]
        if check(compose, "the forum button is still there"):
            dump = app.tap(compose[0])
            bars = of_class(dump, "UINavigationBar")
            check(bars and bars[0].get("title") == "BBS", "the forum page is pushed")
            check(not of_class(dump, "UITabBar"), "the tab bar is hidden under the forum")
        check(app.quit() == 0, "chimora ends cleanly")
        app = None
    finally:
        if app:
            app.proc.kill()
        try:
            service.send_signal(signal.SIGCONT)
        except ProcessLookupError:
            pass
        service.terminate()
        service.wait(timeout=30)
    if failures:
        print("%d failure(s); work folder kept: %s" % (len(failures), work), file=sys.stderr)
        sys.exit(1)
    shutil.rmtree(work, ignore_errors=True)
    print("settings e2e: ok")


main()
