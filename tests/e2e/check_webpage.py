#!/usr/bin/env python3
"""The web page screen end to end: the reference catalogue's About Us page drawn in the web
view (spinner while it loads, none after), scrolled, its forum link followed; and an address
nobody answers, which shows "Page loading failure" with no spinner.

usage: check_webpage.py CHIMORA_WEBSCREEN CHIMORA_CATALOGUE
"""
import json
import os
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

PROGRAM = os.path.abspath(sys.argv[1])
CATALOGUE = os.path.abspath(sys.argv[2])
SCALE = 2
BANNER_GREEN = (88, 162, 48)   # site.css .banner
LINK_BLUE = (42, 122, 176)     # site.css a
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


def closed_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]  # bound, never listening, then closed


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "unexpected PNG format"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xff
            elif kind == 2:
                line[i] = (line[i] + b) & 0xff
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xff
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xff
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def near(pixel, colour, slack=6):
    return all(abs(p - c) <= slack for p, c in zip(pixel, colour))


def pixels_like(rows, colour, top=0, bottom=None):
    """Points (x, y) in screen points whose pixel has the colour, rows top..bottom (points)."""
    found = []
    last = len(rows) if bottom is None else min(len(rows), bottom * SCALE)
    for y in range(top * SCALE, last):
        for x, pixel in enumerate(rows[y]):
            if near(pixel, colour):
                found.append((x / SCALE, y / SCALE))
    return found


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


def find(dump, cls, **keys):
    for n in nodes(dump):
        if n.get("class") == cls and all(n.get(k) == v for k, v in keys.items()):
            return n
    return None


class App:
    """The program reading its script from a pipe: one command written, its dump read."""

    def __init__(self, device, base):
        self.proc = subprocess.Popen(
            [PROGRAM, "--device-root", device, "--base-url", base, "--report-url", base + "report/",
             "--headless", "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
            env={**os.environ, "SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy"})

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def dump(self):
        self.send("dump -")
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError("the program ended early (exit %s)" % self.proc.poll())
        return json.loads(line)

    def tap_button(self, title):
        button = find(self.dump(), "UIButton", title=title)
        if not check(button is not None, "a %r button to push the web page screen" % title):
            return False
        x, y, w, h = button["screen"]
        self.send("tap %d %d" % (x + w / 2, y + h / 2))
        return True

    def quit(self):
        try:
            self.send("quit")
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        return self.proc.wait(timeout=30)


def spinning(dump):
    return [n for n in nodes(dump)
            if n.get("class") == "UIActivityIndicatorView" and n.get("animating")]


def about_page(work, base, service):
    app = App(os.path.join(work, "device-about"), base)
    try:
        app.send("idle 5000")
        # Hold the service still: the page is on its way while the spinner shows.
        service.send_signal(signal.SIGSTOP)
        try:
            if not app.tap_button("About Us"):
                return
            app.send("wait 400")
            dump = app.dump()
            web = find(dump, "UIWebView")
            check(web is not None and web.get("loading") is True, "the page is loading")
            spinners = spinning(dump)
            check(len(spinners) == 1, "one spinner while the page loads")
            if spinners:
                check(spinners[0]["screen"] == [144, 248, 32, 32],
                      "the spinner is centred at 160, 200 of the screen's view: %s"
                      % spinners[0]["screen"])
        finally:
            service.send_signal(signal.SIGCONT)
        app.send("idle 15000")
        shot = os.path.join(work, "about.png")
        app.send("shot " + shot)
        dump = app.dump()
        web = find(dump, "UIWebView")
        if not check(web is not None, "a web view on the About Us screen"):
            return
        check(web["screen"] == [0, 64, 320, 504], "the web view fills the screen below the bar: %s"
              % web["screen"])
        check(web.get("request") == base, "it loaded the service's root: %s" % web.get("request"))
        check(web.get("loading") is False, "the load finished")
        check(web.get("pageTitle") == "About Chimora", "the about page: %r" % web.get("pageTitle"))
        check(web.get("pageHeight", 0) > 504, "the page is longer than the view")
        check(not spinning(dump), "no spinner once the page is in")
        check(find(dump, "UILabel", text="Page loading failure") is None, "no failure text")
        check(find(dump, "UINavigationBar", title="About Us") is not None,
              "the navigation bar is titled About Us")

        width, height, rows = read_png(shot)
        check((width, height) == (320 * SCALE, 568 * SCALE), "the shot is at scale 2")
        green = pixels_like(rows, BANNER_GREEN, 64, 180)
        check(len(green) > 320 * 60 * SCALE, "the page's green banner is drawn: %d" % len(green))
        text_dark = sum(1 for y in range(200 * SCALE, 500 * SCALE)
                        for p in rows[y] if max(p) < 90)
        check(text_dark > 2000, "body text is drawn below the banner: %d" % text_dark)

        # Scrolled to its end, the forum link shows; a tap on it loads the forum here.
        for _ in range(4):
            app.send("drag 160 500 160 120 300")
        app.send("idle 3000")
        end = os.path.join(work, "about-end.png")
        app.send("shot " + end)
        dump = app.dump()
        scroll = find(dump, "UIScrollView")
        check(scroll is not None and scroll["contentOffset"][1] > 0, "the page scrolled")
        _, _, rows = read_png(end)
        blue = pixels_like(rows, LINK_BLUE, 64)
        if check(len(blue) > 50, "the forum link is drawn in the link colour"):
            x, y = blue[len(blue) // 2]
            app.send("tap %d %d" % (x, y))
            app.send("idle 15000")
            dump = app.dump()
            web = find(dump, "UIWebView")
            check(web.get("request") == base + "bbs/", "the link loaded the forum: %s"
                  % web.get("request"))
            check(web.get("pageTitle") == "Chimora forum", "the forum page is shown")
            check(not spinning(dump), "no spinner after the forum loaded")
            app.send("shot " + os.path.join(work, "forum.png"))
    finally:
        check(app.quit() == 0, "the program ends cleanly")


def unreachable(work):
    base = "http://127.0.0.1:%d/" % closed_port()
    app = App(os.path.join(work, "device-unreachable"), base)
    try:
        app.send("idle 5000")
        if not app.tap_button("About Us"):
            return
        app.send("idle 15000")
        shot = os.path.join(work, "unreachable.png")
        app.send("shot " + shot)
        dump = app.dump()
        label = find(dump, "UILabel", text="Page loading failure")
        if check(label is not None, "the failure text shows"):
            check(label["screen"] == [0, 64, 320, 70], "at the top of the page area: %s"
                  % label["screen"])
            check(label.get("textColor") == [170, 170, 170, 1], "light grey text")
            check(label.get("align") == "center", "centred")
            check(label.get("background") in (None, [0, 0, 0, 0]), "on a clear background")
        check(not spinning(dump), "no spinner after the failure")
        web = find(dump, "UIWebView")
        check(web is not None and web.get("loading") is False, "nothing is loading")
        _, _, rows = read_png(shot)
        grey = pixels_like(rows, (170, 170, 170), 64, 134)
        check(len(grey) > 100, "the failure text is drawn: %d" % len(grey))
    finally:
        check(app.quit() == 0, "the program ends cleanly")


def main():
    work = tempfile.mkdtemp(prefix="chimora-e2e-web-")
    port = free_port()
    base = "http://127.0.0.1:%d/" % port
    service = subprocess.Popen([CATALOGUE, "serve", "--db", os.path.join(work, "catalogue.db"),
                                "--port", str(port)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            try:
                urllib.request.urlopen(base, timeout=5).read()
                break
            except OSError:
                time.sleep(0.1)
        about_page(work, base, service)
        unreachable(work)
    finally:
        service.send_signal(signal.SIGCONT)
        service.terminate()
        service.wait(timeout=30)
    if failures:
        print("%d check(s) failed; shots in %s" % (len(failures), work), file=sys.stderr)
        return 1
    print("web page screen: all checks passed (shots in %s)" % work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
