#!/usr/bin/python3
"""Gives an X window the keyboard focus and presses Ctrl+Q on the keyboard
through the XTEST extension, as a user would.
Usage: press_quit_key.py <window id>   Needs: python3-xlib (Debian)."""

import sys

from Xlib import X, XK, display
from Xlib.ext import xtest


def main():
    screen = display.Display()
    if not screen.has_extension("XTEST"):
        sys.exit("the X server has no XTEST extension")
    window = screen.create_resource_object("window", int(sys.argv[1], 0))
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    screen.sync()
    control = screen.keysym_to_keycode(XK.string_to_keysym("Control_L"))
    q = screen.keysym_to_keycode(XK.string_to_keysym("q"))
    for kind, key in ((X.KeyPress, control), (X.KeyPress, q), (X.KeyRelease, q), (X.KeyRelease, control)):
        xtest.fake_input(screen, kind, key)
        screen.sync()


if __name__ == "__main__":
    main()
