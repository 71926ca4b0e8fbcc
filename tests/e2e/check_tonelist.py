#!/usr/bin/env python3
"""The tone list end to end: the reference catalogue on loopback, a device with a messenger,
and chimora driven line by line through its automation script, checked from its dumps.

usage: check_tonelist.py CHIMORA CHIMORA_CATALOGUE
"""
import glob
import json
import os
import sys

from e2e_support import App, Catalogue, app_args, check, fetch, finish, init_device, nodes, \
    work_folder

CHIMORA = os.path.abspath(sys.argv[1])
CATALOGUE = os.path.abspath(sys.argv[2])


def rows(dump):
    """Tone rows in view: {number: (name text, button node)} from the labels and buttons."""
    labels = [n for n in nodes(dump) if n.get("class") == "UILabel"]
    buttons = [n for n in nodes(dump) if n.get("class") == "TaggedRowButton"]
    out = {}
    for label in labels:
        text = label.get("text") or ""
        head = text.split(". ", 1)[0]
        if not head.isdigit() or ". " not in text:
            continue
        top = label["screen"][1]
        # The row's button sits 20 pt below its name label's top, in the same row.
        mates = [b for b in buttons if 0 <= b["screen"][1] - top < 40]
        out[int(head)] = (text.split(". ", 1)[1].strip(), mates[0] if mates else None)
    return out


def table_area(dump):
    for n in nodes(dump):
        if n.get("class") == "UITableView":
            return n["screen"]
    return [0, 64, 320, 455]


def fully_in(rect, area):
    return rect[1] >= area[1] and rect[1] + rect[3] <= area[1] + area[3]


def main():
    work = work_folder("tonelist")
    device = os.path.join(work, "device")
    with Catalogue(CATALOGUE, work) as service:
        base = service.base
        init_device(CHIMORA, device)
        page0 = json.loads(fetch(base + "api/get_tones.php?pageIndex=0&pageSize=20&type=0"))
        page1 = json.loads(fetch(base + "api/get_tones.php?pageIndex=1&pageSize=20&type=0"))
        names = [item["name"] for item in page0["items"] + page1["items"]]
        check(len(page0["items"]) == 20 and page0["hasMore"], "the catalogue has a second page")

        with App(CHIMORA, app_args(device, base)) as app:
            check_app(app, device, names, page0["items"] + page1["items"], service)
    finish(work, "tone list e2e: ok")


def check_app(app, device, names, items, service):
    app.send("idle 15000")
    dump = app.dump()
    area = table_area(dump)
    seen = {}
    seen.update(rows(dump))
    check(1 in seen, "the first row shows after launch: %s" % sorted(seen))
    strip = [n.get("text") or "" for n in nodes(dump)
             if n.get("class") == "UILabel" and (n.get("text") or "").startswith("  Last update: ")]
    check(len(strip) == 1, "the update strip shows above the rows")

    # Scroll down (quick drags: a list follows the finger's distance, not its speed) until
    # row 20 shows; the service is held still before the more row can come into view, so
    # the more row is seen while its page is on its way.
    loading = False
    with service.held():
        for _ in range(12):
            app.send("drag 160 400 160 200 100")
            dump = app.dump()
            seen.update(rows(dump))
            texts = [n.get("text") for n in nodes(dump) if n.get("class") == "UILabel"]
            if "Loading..." in texts:
                loading = True
                break
    check(all(i in seen for i in range(1, 21)), "rows 1 to 20 were seen: %s" % sorted(seen))
    check(not any(i > 20 for i in seen), "nothing beyond row 20 before page 1")
    check(loading, "the more row shows 'Loading...' below row 20")
    for number in range(1, 21):
        if number in seen:
            check(seen[number][0] + ".caf" == names[number - 1] or
                  seen[number][0] == names[number - 1],
                  "row %d shows %r (service: %r)" % (number, seen[number][0], names[number - 1]))

    app.send("idle 15000")
    for _ in range(4):
        app.send("drag 160 400 160 200 100")
        app.send("idle 5000")
        dump = app.dump()
        seen.update(rows(dump))
    check(any(21 <= i <= 40 for i in seen), "page 1 rows appear: %s" % sorted(seen))

    # A row in view whose tone is not on the device yet.
    target = None
    for number, (name, button) in sorted(rows(dump).items()):
        if button and button.get("title") == "Download" and fully_in(button["screen"], area):
            target = (number, name, button)
            break
    if not check(target is not None, "a row offers Download"):
        return
    number, name, button = target
    app.tap(button, "idle 15000")
    dump = app.dump()
    after = rows(dump).get(number)
    check(after and after[1] and after[1].get("title") == "Set As Current Tone?",
          "row %d reads 'Set As Current Tone?' after its download: %s" %
          (number, after and after[1] and after[1].get("title")))
    tone_name = names[number - 1]
    downloaded = os.path.join(device, "var/mobile/Documents/tones", tone_name)
    check(os.path.isfile(downloaded), "the tone file is in the tones folder")

    app.tap(button, "idle 5000")
    dump = app.dump()
    after = rows(dump).get(number)
    check(after and after[1] and after[1].get("title") == "Current Selected",
          "row %d reads 'Current Selected'" % number)
    alerts = [n for n in nodes(dump) if n.get("class") == "UIAlertView"]
    check(len(alerts) == 1 and alerts[0].get("message") ==
          "Respring your device to make the selection take effect?",
          "the respring alert shows: %s" % [a.get("message") for a in alerts])
    respring = [n for n in nodes(dump)
                if n.get("title") == "Respring now" and "Button" in n.get("class", "")]
    if check(len(respring) == 1, "the alert offers 'Respring now'"):
        app.tap(respring[0], "idle 5000")
        dump = app.dump()
        check("killall SpringBoard" in dump["host"]["commands"],
              "the host records the respring: %s" % dump["host"]["commands"])
        check(not [n for n in nodes(dump) if n.get("class") == "UIAlertView"],
              "the alert is gone")

    tone = None
    for item in items:
        if item["name"] == tone_name:
            tone = fetch(item["downloadURL"])
    in_caf = glob.glob(os.path.join(device, "var/mobile/Containers/Bundle/Application/*/"
                                            "MicroMessenger.app/in.caf"))
    if check(len(in_caf) == 1, "one messenger in.caf: %s" % in_caf):
        with open(in_caf[0], "rb") as f:
            check(f.read() == tone, "in.caf holds the tone's bytes")
    check(app.quit() == 0, "chimora ends cleanly")


main()
