#!/usr/bin/python3
"""Asks an X window to close as a window manager's close button does, with a
WM_DELETE_WINDOW message, so the program ends the way it does for a user.
Usage: close_window.py <window id>   Needs: python3-xlib (Debian)."""

import sys

from Xlib import X, display, protocol


def main():
    screen = display.Display()
    window = screen.create_resource_object("window", int(sys.argv[1], 0))
    delete = screen.intern_atom("WM_DELETE_WINDOW")
    if delete not in (window.get_wm_protocols() or []):
        sys.exit("the window does not accept WM_DELETE_WINDOW")
    message = protocol.event.ClientMessage(
        window=window,
        client_type=screen.intern_atom("WM_PROTOCOLS"),
        data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    screen.flush()


if __name__ == "__main__":
    main()
