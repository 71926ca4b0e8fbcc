#!/usr/bin/env python3
"""The My Tones tab end to end: tones placed in the device's tones folder, chimora driven line
by line through its automation script, checked from its dumps and the device's files.

usage: check_mytones.py CHIMORA
"""
import glob
import math
import os
import struct
import sys

from e2e_support import App, app_args, centre, check, finish, free_port, init_device, nodes, \
    visible, work_folder

CHIMORA = os.path.abspath(sys.argv[1])
SETTLE = "idle 5000"


def caf(pitch, seconds=0.2, rate=8000):
    """A mono 16-bit Core Audio Format tone of its own pitch (big-endian linear PCM)."""
    frames = int(rate * seconds)
    samples = b"".join(struct.pack(">h", int(12000 * math.sin(2 * math.pi * pitch * i / rate)))
                       for i in range(frames))
    desc = struct.pack(">dIIIIII", float(rate), 0x6C70636D, 0, 2, 1, 1, 16)
    data = struct.pack(">I", 0) + samples
    return (b"caff" + struct.pack(">HH", 1, 0) +
            b"desc" + struct.pack(">q", len(desc)) + desc +
            b"data" + struct.pack(">q", len(data)) + data)


def rows(dump):
    """The tone rows in view, top to bottom: dicts of number, name, button node and row rect."""
    out = []
    for cell in nodes(dump):
        if cell.get("class") != "UITableViewCell":
            continue
        tagged = {}
        for n in visible(cell, []):
            if n.get("tag") in (2010, 2011, 2012):
                tagged[n["tag"]] = n
        if 2010 in tagged and 2011 in tagged:
            out.append({"number": tagged[2010].get("text"), "name": tagged[2011].get("text"),
                        "button": tagged.get(2012), "rect": cell["screen"]})
    return sorted(out, key=lambda r: r["rect"][1])


def by_name(dump, name):
    for row in rows(dump):
        if row["name"] == name:
            return row
    return None


def texts(dump):
    return [n.get("text") for n in nodes(dump) if n.get("class") == "UILabel"]


def delete_buttons(dump):
    return [n for n in nodes(dump) if n.get("class") == "UITableViewCellDeleteConfirmationButton"]


def table(dump):
    return next(n for n in nodes(dump) if n.get("class") == "UITableView")


def tab(dump, title):
    return next(n for n in nodes(dump) if n.get("class") == "UITabBarButton" and
                n.get("title") == title)


def swipe(app, row):
    y = centre(row["rect"])[1]
    # A quick finger: what a drag does depends on its distance, not its speed.
    app.send("drag 250 %d 120 %d 100" % (y, y + 2))
    app.send("idle 5000")


def main():
    work = work_folder("mytones")
    device = os.path.join(work, "device")
    tones_dir = os.path.join(device, "var/mobile/Documents/tones")
    unused = "http://127.0.0.1:%d/" % free_port()  # no catalogue: the lists stay empty
    init_device(CHIMORA, device)
    os.makedirs(tones_dir, exist_ok=True)
    tones = {"Morning Bell": caf(523), "Bubble Pop": caf(659), "晚风": caf(784)}
    for name, data in tones.items():
        with open(os.path.join(tones_dir, name + ".caf"), "wb") as f:
            f.write(data)
    with open(os.path.join(tones_dir, "readme.txt"), "w") as f:
        f.write("not a tone")

    with App(CHIMORA, app_args(device, unused)) as app:
        app.send("idle 10000")
        app.tap(tab(app.dump(), "My"), SETTLE)
        dump = app.dump()
        shown = rows(dump)
        check([r["number"] for r in shown] == ["1", "2", "3"],
              "three rows numbered 1 to 3: %s" % [(r["number"], r["name"]) for r in shown])
        check(sorted(r["name"] for r in shown) == sorted(tones),
              "the rows name the three tones without .caf: %s" % [r["name"] for r in shown])
        check("You have no tones yet" not in texts(dump), "no empty-state header with tones")
        check(all(r["button"] and r["button"].get("title") == "Set As Current Tone?"
                  for r in shown), "nothing installed yet: every row offers to install")

        # Playing a row.
        target = by_name(dump, "Bubble Pop")
        app.send("tap 100 %d" % centre(target["rect"])[1])
        app.send("idle 5000")
        dump = app.dump()
        sounds = [s["source"] for s in dump["host"]["sounds"]]
        check(sounds == ["/var/mobile/Documents/tones/Bubble Pop.caf"],
              "a tap on the row plays its tone: %s" % sounds)

        # Installing from a row.
        app.tap(target["button"], SETTLE)
        dump = app.dump()
        titles = {r["name"]: r["button"].get("title") for r in rows(dump)}
        check(titles == {"Morning Bell": "Set As Current Tone?", "Bubble Pop": "Current Selected",
                         "晚风": "Set As Current Tone?"}, "only the installed row is current: %s" %
              titles)
        alerts = [n for n in nodes(dump) if n.get("class") == "UIAlertView"]
        check(len(alerts) == 1 and alerts[0].get("message") ==
              "Respring your device to make the selection take effect?",
              "the respring alert shows: %s" % [a.get("message") for a in alerts])
        in_caf = glob.glob(os.path.join(device, "var/mobile/Containers/Bundle/Application/*/"
                                                "MicroMessenger.app/in.caf"))
        if check(len(in_caf) == 1, "one messenger in.caf: %s" % in_caf):
            with open(in_caf[0], "rb") as f:
                check(f.read() == tones["Bubble Pop"], "in.caf holds the tone's bytes")
        later = [n for n in nodes(dump) if n.get("title") == "Reboot myself later"]
        if check(len(later) == 1, "the alert offers 'Reboot myself later'"):
            app.tap(later[0], SETTLE)
        dump = app.dump()
        check(not [n for n in nodes(dump) if n.get("class") == "UIAlertView"], "the alert is gone")
        check(dump["host"]["commands"] == [], "no respring asked for")

        # A swipe offers Delete at the row's right edge; a tap elsewhere only closes it.
        swipe(app, by_name(dump, "晚风"))
        dump = app.dump()
        offered = delete_buttons(dump)
        row = by_name(dump, "晚风")
        if check(len(offered) == 1, "a leftward drag offers one Delete"):
            rect = offered[0]["screen"]
            check(offered[0].get("title") == "Delete", "the button reads Delete")
            check(rect[0] + rect[2] == 320 and rect[1] == row["rect"][1] and
                  rect[3] == row["rect"][3], "Delete fills the row's right end: %s" % rect)
            check(offered[0].get("background", [0])[0] > 200, "Delete is red")
        check(table(dump).get("editing"), "the table is editing while Delete shows")
        other = by_name(dump, "Morning Bell")
        app.send("tap 100 %d" % centre(other["rect"])[1])
        app.send("idle 5000")
        dump = app.dump()
        check(not delete_buttons(dump), "a tap elsewhere closes Delete")
        check(len(dump["host"]["sounds"]) == 1, "that tap plays nothing")
        check(len(rows(dump)) == 3 and os.path.exists(os.path.join(tones_dir, "晚风.caf")),
              "and deletes nothing")

        # Swipe and Delete: the row and its file go, the rows below move up and renumber.
        swipe(app, by_name(dump, "Bubble Pop"))
        dump = app.dump()
        offered = delete_buttons(dump)
        if check(len(offered) == 1, "Delete offered on the installed row"):
            app.tap(offered[0], SETTLE)
        dump = app.dump()
        shown = rows(dump)
        check(sorted(r["name"] for r in shown) == ["Morning Bell", "晚风"],
              "the row is gone: %s" % [r["name"] for r in shown])
        check([r["number"] for r in shown] == ["1", "2"], "the rows renumber: %s" %
              [r["number"] for r in shown])
        check(not os.path.exists(os.path.join(tones_dir, "Bubble Pop.caf")), "the file is gone")
        check(all(r["button"].get("title") == "Set As Current Tone?" for r in shown),
              "no other row becomes current")
        check(not table(dump).get("editing"), "editing ends with the delete")
        if in_caf:
            with open(in_caf[0], "rb") as f:
                check(f.read() == tones["Bubble Pop"], "the messenger keeps its copy")

        # Delete the rest: the header shows after the last one.
        for _ in range(2):
            shown = rows(app.dump())
            if not shown:
                break
            swipe(app, shown[0])
            offered = delete_buttons(app.dump())
            if not check(len(offered) == 1, "Delete offered on %s" % shown[0]["name"]):
                break
            app.tap(offered[0], SETTLE)
        dump = app.dump()
        check(rows(dump) == [], "no rows left")
        check("You have no tones yet" in texts(dump), "the empty-state header shows")
        check(not table(dump).get("editing"), "not editing with no rows")
        left = [n for n in os.listdir(tones_dir) if n.endswith(".caf")]
        check(left == [], "the tones folder holds no tone: %s" % left)

        # A tone that arrives while another tab shows is there on the way back.
        with open(os.path.join(tones_dir, "New Arrival.caf"), "wb") as f:
            f.write(caf(880))
        app.tap(tab(dump, "Home"), SETTLE)
        app.tap(tab(dump, "My"), SETTLE)
        dump = app.dump()
        check([(r["number"], r["name"]) for r in rows(dump)] == [("1", "New Arrival")],
              "the new tone shows: %s" % [r["name"] for r in rows(dump)])
        check("You have no tones yet" not in texts(dump), "and the header is gone")
        check(app.quit() == 0, "chimora ends cleanly")
    finish(work, "my tones e2e: ok")


main()
