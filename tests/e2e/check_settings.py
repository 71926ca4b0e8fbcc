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
import subprocess
import sys

import e2e_support
from e2e_support import Catalogue, app_args, check, fetch, finish, init_device, nodes, \
    of_class, visible, work_folder

CHIMORA = os.path.abspath(sys.argv[1])
CATALOGUE = os.path.abspath(sys.argv[2])
SHOTS = os.environ.get("CHIMORA_E2E_SHOTS")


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


class App(e2e_support.App):
    """Each tap settles and answers the dump after it; shots only when a folder is named."""

    def tap(self, node, settle="idle 5000"):
        super().tap(node, settle)
        return self.dump()

    def shot(self, name):
        if SHOTS:
            self.send("shot " + os.path.join(SHOTS, name))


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
        app.send("drag 160 %d 160 %d 100" % ((450, 150) if up else (150, 450)))
        app.send("idle 2000")
        dump = app.dump()
        node = label(dump, text)
    return node


def dismiss_indicator(app):
    return app.until_advanced(lambda d: indicator(d) is None)


def main():
    work = work_folder("settings")
    device = os.path.join(work, "device")
    with Catalogue(CATALOGUE, work, seed=("--seed", "7", "--count", "12")) as service:
        config = json.loads(fetch(service.base + "report/online_config.json"))
        init_device(CHIMORA, device)
        pretone = os.path.join(device, "var/mobile/Documents/pretones/old.caf")
        os.makedirs(os.path.dirname(pretone), exist_ok=True)
        with open(pretone, "wb") as f:
            f.write(b"pretone")
        with App(CHIMORA, app_args(device, service.base) + ["--language", "en"]) as app:
            check_app(app, service, config, device, pretone)
    finish(work, "settings e2e: ok")


def check_app(app, service, config, device, pretone):
    base = service.base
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
                    "Faster lists", "--db", service.db],
                   check=True, capture_output=True, timeout=60)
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
    with service.held():
        dump = app.tap(row(app, "Check for Update"), settle="wait 300")
        app.shot("checking.png")
        check(indicator(dump) == ("spinning", "Checking"), "checking: %s" % (indicator(dump),))
        dump = app.until_advanced(lambda d: indicator(d) and indicator(d)[0] == "error", 15)
        check(indicator(dump) == ("error", "Update checking error"),
              "the time-out: %s" % (indicator(dump),))
        app.shot("checking-error.png")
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


main()
