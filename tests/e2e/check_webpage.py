#!/usr/bin/env python3
"""The web page screen end to end: the reference catalogue's About Us page drawn in the web
view (spinner while it loads, none after), scrolled, its forum link followed; and an address
nobody answers, which shows "Page loading failure" with no spinner.

usage: check_webpage.py CHIMORA_WEBSCREEN CHIMORA_CATALOGUE
"""
import os
import sys

import e2e_support
import pngfile
from e2e_support import Catalogue, app_args, check, finish, free_port, nodes, work_folder

PROGRAM = os.path.abspath(sys.argv[1])
CATALOGUE = os.path.abspath(sys.argv[2])
SCALE = 2
BANNER_GREEN = (88, 162, 48)   # site.css .banner
LINK_BLUE = (42, 122, 176)     # site.css a


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of a screenshot."""
    width, height, rgba = pngfile.read(path)
    return width, height, [list(zip(row[0::4], row[1::4], row[2::4])) for row in rgba]


def near(colour, slack=6):
    """Every (r, g, b) within `slack` of `colour` in each channel."""
    around = [range(max(0, c - slack), min(255, c + slack) + 1) for c in colour]
    return {(r, g, b) for r in around[0] for g in around[1] for b in around[2]}


def pixels_like(rows, colour, top=0, bottom=None):
    """Points (x, y) in screen points whose pixel has the colour, rows top..bottom (points)."""
    found = []
    wanted = near(colour)
    last = len(rows) if bottom is None else min(len(rows), bottom * SCALE)
    for y in range(top * SCALE, last):
        found += [(x / SCALE, y / SCALE) for x, pixel in enumerate(rows[y]) if pixel in wanted]
    return found


def find(dump, cls, **keys):
    for n in nodes(dump):
        if n.get("class") == cls and all(n.get(k) == v for k, v in keys.items()):
            return n
    return None


class App(e2e_support.App):
    """The test program that pushes the web page screen from a button."""

    def __init__(self, device, base):
        super().__init__(PROGRAM, app_args(device, base), "the program")

    def tap_button(self, title):
        button = find(self.dump(), "UIButton", title=title)
        if not check(button is not None, "a %r button to push the web page screen" % title):
            return False
        self.tap(button)
        return True


def spinning(dump):
    return [n for n in nodes(dump)
            if n.get("class") == "UIActivityIndicatorView" and n.get("animating")]


def about_page(work, base, service):
    app = App(os.path.join(work, "device-about"), base)
    try:
        app.send("idle 5000")
        # Hold the service still: the page is on its way while the spinner shows.
        with service.held():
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
            app.send("drag 160 500 160 120 100")  # the page follows distance, not speed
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
    base = "http://127.0.0.1:%d/" % free_port()  # bound, never listening, then closed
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
    work = work_folder("web")
    with Catalogue(CATALOGUE, work, seed=None) as service:
        about_page(work, service.base, service)
        unreachable(work)
    finish(work, "web page screen: all checks passed (shots in %s)" % work, keep=True)


main()
