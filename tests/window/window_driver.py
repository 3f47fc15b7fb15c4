"""Drives a running velmora program from outside, as a user would: reads its
window through AT-SPI and clicks with xdotool. Every wait is bounded."""

import ctypes
import ctypes.util
import os
import subprocess
import sys
import time
from collections import namedtuple

import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import pyatspi

WAIT_SECONDS = 20
DRAG_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "drag_source.py")

MessageBox = namedtuple("MessageBox", "caption text kind node")


def wait_for(what, probe, seconds=WAIT_SECONDS):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    raise AssertionError(f"gave up waiting for {what} after {seconds} s")


_display = None
_xlib = None


def hold_display():
    """Keeps one connection to the X server open from now on. Xvfb resets
    itself whenever its last client leaves, and a program that connects
    during the reset fails to start; while this connection stays, none happens."""
    global _display, _xlib
    if _display:
        return
    _xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    _xlib.XOpenDisplay.restype = ctypes.c_void_p
    _xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    _xlib.XInternAtom.restype = ctypes.c_ulong
    _xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    _xlib.XFlush.argtypes = [ctypes.c_void_p]
    _display = wait_for(f"the X display {os.environ.get('DISPLAY')!r}", lambda: _xlib.XOpenDisplay(None))


class _ClientMessage(ctypes.Structure):
    """XClientMessageEvent, padded to the size of an XEvent."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def ask_to_close(window):
    """Sends the window WM_DELETE_WINDOW, as a window manager's close box does."""
    protocols = _xlib.XInternAtom(_display, b"WM_PROTOCOLS", 0)
    event = _ClientMessage(type=33, window=window, message_type=protocols, format=32)  # 33: ClientMessage
    event.data[0] = _xlib.XInternAtom(_display, b"WM_DELETE_WINDOW", 0)
    _xlib.XSendEvent(_display, window, 0, 0, ctypes.byref(event))
    _xlib.XFlush(_display)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def is_showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


class RunningProgram:
    """One program started in a working directory, with its standard error kept."""

    def __init__(self, program, cwd, preexec_fn=None):
        hold_display()
        self.name = os.path.basename(program)
        self.stderr_path = os.path.join(cwd, ".stderr")
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen([program], cwd=cwd, stdin=subprocess.DEVNULL,
                                            stderr=stderr, preexec_fn=preexec_fn)
        self.app = wait_for(f"{self.name} on the accessibility bus", self._find_app)
        self.frame = wait_for("the main window", lambda: self._child(self.app, pyatspi.ROLE_FRAME))

    def _find_app(self):
        if self.process.poll() is not None:
            raise AssertionError(f"{self.name} ended early with {self.process.returncode}: {self.stderr()}")
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == self.name and app.childCount > 0:
                return app
        return None

    @staticmethod
    def _child(node, role, name=None):
        for child in descendants(node):
            if child.getRole() == role and (name is None or child.name == name):
                return child
        return None

    def find(self, role, name=None):
        found = self._child(self.frame, role, name)
        assert found is not None, f"no {role} named {name!r} in the window"
        return found

    def text_box(self):
        return self.find(pyatspi.ROLE_TEXT)

    def type_file_list(self, text):
        self.text_box().queryEditableText().setTextContents(text)

    def file_list(self):
        box = self.text_box().queryText()
        return box.getText(0, box.characterCount)

    def click(self, node):
        """Clicks in the middle of a control with the pointer."""
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                        str(box.y + box.height // 2), "click", "1"], check=True, timeout=WAIT_SECONDS)

    def press(self, label):
        self.click(self.find(pyatspi.ROLE_PUSH_BUTTON, label))

    def drop_files(self, node, paths, hold=None):
        """Drags the paths with the pointer from a window of another program
        that offers copy, move and link, holding the key given (as xdotool
        names it) on the way, and drops them on the middle of a control.
        Returns the action the source was told: "copy", "move", "link" or "failed"."""
        target = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        to_x, to_y = target.x + target.width // 2, target.y + target.height // 2
        source = subprocess.Popen([sys.executable, DRAG_SOURCE, "1000", "800", *paths],
                                  stdout=subprocess.PIPE, text=True)
        try:
            ready = source.stdout.readline().split()
            assert ready[:1] == ["ready"], f"the drag source did not start: {ready}"
            from_x, from_y = int(ready[1]), int(ready[2])

            def xdotool(*arguments):
                subprocess.run(["xdotool", *arguments], check=True, timeout=WAIT_SECONDS)

            xdotool("mousemove", str(from_x), str(from_y), "mousedown", "1")
            if hold:
                xdotool("keydown", hold)
            steps = 20
            for step in range(1, steps + 1):
                xdotool("mousemove", str(from_x + (to_x - from_x) * step // steps),
                        str(from_y + (to_y - from_y) * step // steps))
                time.sleep(0.05)
            time.sleep(0.5)
            xdotool("mouseup", "1")
            if hold:
                xdotool("keyup", hold)
            answer = source.communicate(timeout=WAIT_SECONDS)[0].split()
            return answer[-1] if answer else "none"
        finally:
            if source.poll() is None:
                source.kill()
                source.wait()

    def message_box(self, seconds=WAIT_SECONDS):
        """The message box now shown, with its caption, text and kind."""
        def shown():
            for child in self.app:
                if child is not None and child.getRole() == pyatspi.ROLE_ALERT and is_showing(child):
                    return child
            return None
        box = wait_for("a message box", shown, seconds)
        texts = [node.name for node in descendants(box)
                 if node.getRole() == pyatspi.ROLE_LABEL and node.name and is_showing(node)]
        # GTK names the alert after its kind, which also picks its icon
        # ("Error", "Information"); the caption is only the window's title.
        return MessageBox(self._dialog_title(), "\n".join(texts), box.name, box)

    def _dialog_title(self):
        def titles():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                                    "--name", ""], capture_output=True, text=True, timeout=WAIT_SECONDS)
            names = set()
            for window in found.stdout.split():
                name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True,
                                      timeout=WAIT_SECONDS).stdout.strip()
                # GTK's own untitled windows (one is left by a drop) carry the program's name.
                if name and name not in ("Velmora", self.name):
                    names.add(name)
            return names if len(names) == 1 else None
        return wait_for("one dialog window with a title", titles).pop()

    def check(self, label):
        """Ticks a check box with the pointer, as the user would."""
        box = self.find(pyatspi.ROLE_CHECK_BOX, label)
        if not box.getState().contains(pyatspi.STATE_CHECKED):
            self.click(box)
        wait_for(f"{label!r} to be ticked", lambda: box.getState().contains(pyatspi.STATE_CHECKED))

    def results_dialog(self, title="處理結果", seconds=WAIT_SECONDS):
        """The results dialog once shown: the node, the labels it shows, the
        table's column headings and its rows of cell texts, as a screen reader reads them."""
        def shown():
            for child in self.app:
                # Announced as a dialog, not as the frame GTK makes of any window.
                if (child is not None and child.getRole() == pyatspi.ROLE_DIALOG
                        and child.name == title and is_showing(child)):
                    return child
            return None
        dialog = wait_for(f"the dialog {title!r}", shown, seconds)
        labels = [node.name for node in descendants(dialog)
                  if node.getRole() == pyatspi.ROLE_LABEL and node.name and is_showing(node)]
        tables = [node for node in descendants(dialog)
                  if node.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE)]
        assert len(tables) == 1, f"expected one table, found {len(tables)}"
        table = tables[0].queryTable()
        headings = [table.getColumnHeader(column).name for column in range(table.nColumns)]
        rows = [tuple(table.getAccessibleAt(row, column).name for column in range(table.nColumns))
                for row in range(table.nRows)]
        return dialog, labels, headings, rows

    @staticmethod
    def texts_in(dialog):
        """The texts of the dialog's text boxes, as a screen reader reads them."""
        return [node.queryText().getText(0, -1) for node in descendants(dialog)
                if node.getRole() == pyatspi.ROLE_TEXT and is_showing(node)]

    def press_in(self, dialog, label):
        """Presses a button of a dialog through its accessible action."""
        buttons = [node for node in descendants(dialog)
                   if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == label]
        assert len(buttons) == 1, f"expected one button {label!r}, found {len(buttons)}"
        buttons[0].queryAction().doAction(0)
        wait_for(f"{label!r} to close the dialog",
                 lambda: not is_showing(dialog) or self.process.poll() is not None)

    def no_message_box(self, seconds):
        try:
            shown = self.message_box(seconds)
        except AssertionError:
            return
        raise AssertionError(f"unexpected message box {shown.caption!r}: {shown.text!r}")

    def dismiss(self, box):
        buttons = [node for node in descendants(box) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        assert len(buttons) == 1, f"expected one button, found {[b.name for b in buttons]}"
        buttons[0].queryAction().doAction(0)
        wait_for("the message box to close", lambda: not is_showing(box) or self.process.poll() is not None)

    def close_window(self):
        """Asks the main window to close, as its title bar's close box does."""
        found = subprocess.run(["xdotool", "search", "--all", "--pid", str(self.process.pid), "--name", "^Velmora$"],
                               capture_output=True, text=True, timeout=WAIT_SECONDS)
        windows = found.stdout.split()
        assert len(windows) == 1, f"expected one main window, found {windows}"
        ask_to_close(int(windows[0]))

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as stderr:
            return stderr.read()

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
