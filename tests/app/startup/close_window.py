#!/usr/bin/env python3
"""Closes an X11 top-level window the way a window manager's close button does.

Usage: close_window.py TITLE SECONDS
Waits up to SECONDS for a window whose _NET_WM_NAME is TITLE, sends it WM_DELETE_WINDOW and
exits 0; exits 1 when no such window appeared in time.
"""
import ctypes
import ctypes.util
import sys
import time

CLIENT_MESSAGE = 33
ANY_PROPERTY_TYPE = 0


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                   ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


def children(display, window):
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    kids, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x11.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids),
                          ctypes.byref(count)):
        return []
    found = [kids[i] for i in range(count.value)]
    if kids:
        x11.XFree(kids)
    return found


def title(display, window, name_atom):
    kind, size, items, rest = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    value = ctypes.c_void_p()
    if x11.XGetWindowProperty(display, window, name_atom, 0, 1024, 0, ANY_PROPERTY_TYPE, ctypes.byref(kind),
                              ctypes.byref(size), ctypes.byref(items), ctypes.byref(rest),
                              ctypes.byref(value)) != 0 or not value:
        return None
    text = ctypes.string_at(value, items.value).decode("utf-8", "replace")
    x11.XFree(value)
    return text


def find(display, window, wanted, name_atom):
    for child in children(display, window):
        if title(display, child, name_atom) == wanted:
            return child
        match = find(display, child, wanted, name_atom)
        if match:
            return match
    return None


def main():
    wanted, seconds = sys.argv[1], float(sys.argv[2])
    display = x11.XOpenDisplay(None)
    if not display:
        print("close_window: no X display", file=sys.stderr)
        return 1
    name_atom = x11.XInternAtom(display, b"_NET_WM_NAME", 0)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        window = find(display, x11.XDefaultRootWindow(display), wanted, name_atom)
        if window:
            event = Event()
            event.xclient.type = CLIENT_MESSAGE
            event.xclient.window = window
            event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.xclient.format = 32
            event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
            x11.XFlush(display)
            x11.XCloseDisplay(display)
            return 0
        time.sleep(0.1)
    x11.XCloseDisplay(display)
    print("close_window: no window titled %r" % wanted, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
