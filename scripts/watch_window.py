#!/usr/bin/python3
"""Starts a program on the X display and follows it by events, never by a
clock: waits until it has mapped the windows titled "Brevanta" asked for (and,
if asked, until a file has been opened), then ends it as asked. Prints how
many such windows of the program were mapped in all.
Usage: watch_window.py [--windows N] [--opens FILE] [--class NAME] --then kill|quit|close
                       -- COMMAND [ARGUMENT...]
  kill   ends it with SIGTERM once N windows (default 1) are shown at once; status 0
  quit   presses Ctrl+Q on its window as a user would (press_quit_key.py)
  close  closes its window as a window manager's close button does (close_window.py)
After quit or close it waits for the program to end and ends with its status.
--class fails where the window's WM_CLASS does not hold NAME. Fails with 1 where
the program ends first or 20 s pass without what is awaited.
Needs: python3-xlib (Debian)."""

import argparse
import ctypes
import os
import select
import subprocess
import sys
import time
from pathlib import Path

from Xlib import X, display, error

SCRIPTS = Path(__file__).resolve().parent
BOUND = 20  # seconds: a bound for what never comes, not a wait for what does
IN_OPEN = 0x20


class Program:
    """The started program, its windows as X reports them and, if asked, a file's openings."""

    def __init__(self, command, opens):
        self.screen = display.Display()
        self.root = self.screen.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.pid_atom = self.screen.intern_atom("_NET_WM_PID")
        self.screen.sync()
        self.opened = opens is None
        self.inotify = None
        if opens is not None:
            libc = ctypes.CDLL(None, use_errno=True)
            self.inotify = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
            if self.inotify < 0 or libc.inotify_add_watch(self.inotify, os.fsencode(opens), IN_OPEN) < 0:
                sys.exit(f"cannot watch {opens}: {os.strerror(ctypes.get_errno())}")
        self.process = subprocess.Popen(command)
        self.ended = os.pidfd_open(self.process.pid)
        self.seen = set()
        self.shown = []

    def scan(self):
        """The program's viewable windows titled "Brevanta", now; each is remembered."""
        self.shown = []
        for window in self.root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable or window.get_wm_name() != "Brevanta":
                    continue
                pid = window.get_full_property(self.pid_atom, X.AnyPropertyType)
            except error.XError:
                continue  # gone meanwhile
            if pid is not None and pid.value[0] == self.process.pid:
                self.shown.append(window)
                self.seen.add(window.id)

    def wait(self, done):
        """Handles events until done() holds; False where the program ends first or the bound passes."""
        deadline = time.monotonic() + BOUND
        while True:
            while self.screen.pending_events():
                event = self.screen.next_event()
                if event.type == X.CreateNotify:
                    # A title set after the window is made arrives as a property change;
                    # a window gone meanwhile is no error.
                    event.window.change_attributes(event_mask=X.PropertyChangeMask, onerror=error.CatchError())
            self.scan()
            if done():
                return True
            if self.process.poll() is not None:
                return False
            sources = [self.screen.fileno(), self.ended] + ([self.inotify] if self.inotify is not None else [])
            ready, _, _ = select.select(sources, [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                return False
            if self.inotify in ready:
                while True:
                    try:
                        self.opened |= bool(os.read(self.inotify, 4096))
                    except BlockingIOError:
                        break

    def finish(self):
        """Follows the program until it ends after it was asked to; its status, or None past the bound."""
        self.wait(lambda: False)
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
            return None
        return self.process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--windows", type=int, default=1)
    parser.add_argument("--opens")
    parser.add_argument("--class", dest="wm_class")
    parser.add_argument("--then", choices=("kill", "quit", "close"), required=True)
    parser.add_argument("command", nargs="+")
    arguments = parser.parse_args()

    program = Program(arguments.command, arguments.opens)
    if not program.wait(lambda: len(program.shown) >= arguments.windows and program.opened):
        status = program.process.poll()
        if status is None:
            program.process.kill()
            program.process.wait()
        print(len(program.seen))
        sys.exit(f"the program {'ended with ' + str(status) if status is not None else 'went on'} without"
                 f" {arguments.windows} window(s) titled Brevanta" + (" and the file opened" if arguments.opens else ""))
    window = program.shown[0]
    wm_class = window.get_wm_class() or ()
    print(f"window {window.id:#x}, WM_CLASS {wm_class}", file=sys.stderr)
    if arguments.wm_class and arguments.wm_class not in wm_class:
        program.process.kill()
        program.process.wait()
        sys.exit(f"the window's WM_CLASS does not hold {arguments.wm_class}")
    if arguments.then == "kill":
        program.process.terminate()
        program.process.wait()
        print(len(program.seen))
        return
    script = "press_quit_key.py" if arguments.then == "quit" else "close_window.py"
    subprocess.run([sys.executable, str(SCRIPTS / script), hex(window.id)], check=True)
    status = program.finish()
    print(len(program.seen))
    if status is None:
        sys.exit("the program did not end after its window was closed")
    sys.exit(status)


if __name__ == "__main__":
    main()
