#!/usr/bin/env python3
"""The map in the real window while it is resized, and the time the application takes to end.

In a process-id namespace of its own (the application finds the game by its process name, so
another simulator on the machine would make detection ambiguous) this starts Xvfb, the simulated
game and QuarroOrvel against it, waits for the map's first picture, then resizes the window back
and forth with xdotool between 1600 x 1000 and its minimum size, 1060 x 650 (both times
QT_SCALE_FACTOR, in device pixels), while a thread reads the map's pixels from the X server as
fast as it can. A sample is black when every pixel of the map area (the panel between its two
bars) is darker than a link or mark of the map can be, while the map's edge stands where the
window's layout at that size puts it: the window is drawn, the map is not.

    bench/window/black_map.py [--build build/release] [--world large] [--cycles 20]
                              [--modes map,list] [--settle 5] [--scale 1] [--exits 3] [--gdb]
                              [--rebuild-seconds 0]

Modes: `map` resizes in map mode; `list` switches to the list ("Liste"), resizes, waits a little
and switches back ("Panneau Orvel"), sampling from the switch on. For each mode it prints the
samples taken, the black ones while the header says the data is live, the longest run of those
in milliseconds (from the first black sample to the next sample that is not), and apart the
black ones while a status map is shown: it carries no network, and the map shows its background
alone until live data is back. By default the game never moves its tables, so that no capture
fails and no status map comes (`--rebuild-seconds N`: every N seconds, as by default). Then, `--exits` times, right after a resize
has set a picture of the whole network drawing, it closes the window as a window manager does
and prints the time until the process has ended (the first run's closes the application that
was resized; each further run starts a new one). With `--gdb` the application runs under gdb,
which also prints how long the map's picture queue took to be destroyed at each exit.

Exit code 0 when the map showed a picture and every application ended; the figures are read by
hand, never a verdict.
"""

import argparse
import ctypes
import ctypes.util
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

NAMESPACE = ["unshare", "--user", "--map-current-user", "--pid", "--fork", "--mount-proc"]
TITLE = "Quarro Orvel"
# Closes a window as a window manager's close button does.
CLOSE_WINDOW = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "app", "startup",
                            "close_window.py")
LARGE = (1600, 1000)
SMALL = (1060, 650)
# A channel above this is a drawn mark; the map's background is #070b0a.
DARK = 0x20
# The panel's top bar, and how far above the panel the synoptic's mode button is looked for
# (logical pixels).
TOP_BAR = 48
BUTTON_SEARCH = 100
MAP_BGR = bytes([0x0A, 0x0B, 0x07])
SYNOPTIC_BGR = bytes([0x22, 0x19, 0x0F])
BUTTON_BGR = bytes([0x43, 0x34, 0x24])
LIVE_BADGE_BGR = bytes([0x33, 0x3C, 0x17])
ALL_PLANES = ctypes.c_ulong(-1).value
Z_PIXMAP = 2


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
x11.XSetErrorHandler.argtypes = [ERROR_HANDLER]
x11.XInitThreads()
# A grab beyond a window that has just shrunk fails with BadMatch, which must not end the script.
IGNORE_ERRORS = ERROR_HANDLER(lambda display, event: 0)
x11.XSetErrorHandler(IGNORE_ERRORS)


class Rect:
    def __init__(self, left, top, width, height):
        self.left, self.top, self.width, self.height = left, top, max(width, 0), max(height, 0)

    def __repr__(self):
        return f"{self.width}x{self.height}+{self.left}+{self.top}"


class Grabber:
    """Reads rectangles of a window's pixels, blue, green, red and a pad byte each."""

    def __init__(self, window):
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("no X display")
        self.window = window

    def grab(self, rect):
        """The rectangle's rows, or None while the window is smaller than it."""
        image = x11.XGetImage(self.display, self.window, rect.left, rect.top, rect.width, rect.height,
                              ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        try:
            stride = image.contents.bytes_per_line
            data = ctypes.string_at(image.contents.data, stride * rect.height)
        finally:
            x11.XDestroyImage(image)
        return [data[y * stride:y * stride + rect.width * 4] for y in range(rect.height)]

    def brightest(self, rect):
        """The largest colour channel in the rectangle, or None."""
        rows = self.grab(rect)
        if rows is None:
            return None
        data = b"".join(rows)
        return max(max(data[0::4]), max(data[1::4]), max(data[2::4]))

    def close(self):
        x11.XCloseDisplay(self.display)


def aligned(row, bgr, find):
    """The pixel found by find (str.find or str.rfind bound to row) whose bytes start bgr."""
    at = find(bgr)
    while at >= 0 and at % 4 != 0:
        at = find(bgr, at + 1) if find == row.find else find(bgr, 0, at + len(bgr) - 1)
    return -1 if at < 0 else at // 4


def find_colour(rows, bgr):
    """Bounding box (left, top, right, bottom) of the pixels of exactly that colour, or None."""
    box = None
    for y, row in enumerate(rows):
        first = aligned(row, bgr, row.find)
        if first < 0:
            continue
        last = aligned(row, bgr, row.rfind)
        box = (first, y, last, y) if box is None else (min(box[0], first), box[1], max(box[2], last), y)
    return box


def holds_colour(rows, bgr):
    return any(aligned(row, bgr, row.find) >= 0 for row in rows)


def xdotool(*arguments):
    subprocess.run(["xdotool", *map(str, arguments)], check=True, capture_output=True)


def find_window(seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLE], capture_output=True,
                               text=True)
        windows = found.stdout.split()
        if windows:
            return int(windows[0])
        time.sleep(0.2)
    raise RuntimeError("the window did not appear")


class Layout:
    """Where the map and the synoptic's mode button lie in the window at one size."""

    def __init__(self, grabber, size, scale):
        rows = grabber.grab(Rect(0, 0, *size))
        if rows is None:
            raise RuntimeError(f"cannot read the window at {size}")
        # Read while the map shows a picture: nothing else in the window has its background.
        area = find_colour(rows, MAP_BGR)
        if area is None:
            raise RuntimeError(f"no map in the window at {size}")
        left, top, right, bottom = area
        self.map = Rect(left, top, right - left + 1, bottom - top + 1)
        # The synoptic's own colour just left of the map, the map's right of it.
        self.edge = Rect(left - 1, top, 2, bottom - top + 1)
        panel_top = top - TOP_BAR * scale
        band_top = max(panel_top - BUTTON_SEARCH * scale, 0)
        above = [row[left * 4:(left + BUTTON_SEARCH * 4 * scale) * 4] for row in rows[band_top:panel_top]]
        button = find_colour(above, BUTTON_BGR)
        if button is None:
            raise RuntimeError(f"no mode button above the map at {size}")
        self.button = (left + button[0] + 12 * scale, band_top + (button[1] + button[3]) // 2)
        # Found only while the data is live.
        badge = find_colour(rows[:top], LIVE_BADGE_BGR)
        self.badge = badge and Rect(badge[0], badge[1], badge[2] - badge[0] + 1, badge[3] - badge[1] + 1)

    def live(self, grabber):
        """Whether the header says the data is live, not a status map."""
        rows = grabber.grab(self.badge)
        return rows is not None and holds_colour(rows, LIVE_BADGE_BGR)

    def drawn(self, grabber):
        """Whether the window is drawn in this layout: the map's left edge stands here."""
        rows = grabber.grab(self.edge)
        return rows is not None and all(row[0:3] == SYNOPTIC_BGR and row[4:7] != SYNOPTIC_BGR for row in rows)


class Sampler(threading.Thread):
    """Samples the map area of the current layout until stopped."""

    def __init__(self, window):
        super().__init__(daemon=True)
        self.grabber = Grabber(window)
        self.layout = None
        self.samples = []
        self.running = True

    def run(self):
        while self.running:
            layout = self.layout
            if layout is None:
                time.sleep(0.005)
                continue
            # The header is read before and after the map: a map read while a status map was
            # shown and a header read once live data was back would count as a live black map.
            live_before = layout.live(self.grabber)
            brightest = self.grabber.brightest(layout.map)
            # A window not yet drawn in the new layout is the X server's content, not the map.
            if brightest is None or self.layout is not layout or not layout.drawn(self.grabber):
                continue
            live = live_before and layout.live(self.grabber)
            self.samples.append((time.monotonic(), brightest <= DARK, live))

    def pause(self):
        """Stops sampling until a layout is set again; a black run ends here, since what the
        map showed while the window changed is not known."""
        self.layout = None
        self.samples.append((time.monotonic(), None, None))

    def stop(self):
        self.running = False
        self.join()
        self.grabber.close()


def black_figures(samples):
    """Samples, black ones, the longest black run (ms), black ones while a status map is shown.

    A status map carries no network: the map shows its background alone until live data is
    back, so those samples are counted apart, and end a run as a sample that is not black does.
    A pause (dark None) is no sample and ends a run too."""
    taken = sum(1 for _, dark, _ in samples if dark is not None)
    black = sum(1 for _, dark, live in samples if dark and live)
    status = sum(1 for _, dark, live in samples if dark and not live)
    longest = 0.0
    start = None
    for at, dark, live in samples:
        if dark and live and start is None:
            start = at
        elif not (dark and live) and start is not None:
            longest = max(longest, at - start)
            start = None
    if start is not None:
        longest = max(longest, samples[-1][0] - start)
    return taken, black, longest * 1000, status


def resize(window, size):
    xdotool("windowsize", window, *size)


def click(window, point):
    xdotool("mousemove", "--window", window, *point)
    xdotool("click", 1)


def map_cycles(window, sampler, layouts, sizes, cycles, settle):
    for _ in range(cycles):
        for size in (sizes[1], sizes[0]):
            sampler.pause()
            resize(window, size)
            sampler.layout = layouts[size]
            time.sleep(settle)
    sampler.pause()


def list_cycles(window, sampler, layouts, sizes, cycles, settle):
    for _ in range(cycles):
        for size in (sizes[1], sizes[0]):
            current = sizes[0] if size == sizes[1] else sizes[1]
            click(window, layouts[current].button)
            time.sleep(0.3)
            resize(window, size)
            time.sleep(1.0)
            click(window, layouts[size].button)
            sampler.layout = layouts[size]
            time.sleep(settle)
            sampler.pause()


def timed_exit(app, window, sizes):
    """Resizes so that a whole picture is being drawn, closes the window, times the end."""
    resize(window, sizes[1])
    time.sleep(0.3)
    resize(window, sizes[0])
    time.sleep(0.3)
    title = subprocess.run(["xdotool", "getwindowname", str(window)], capture_output=True, text=True).stdout.strip()
    subprocess.run([sys.executable, CLOSE_WINDOW, title, "5"], check=True)
    closed = time.monotonic()
    try:
        app.wait(timeout=60)
    except subprocess.TimeoutExpired:
        app.kill()
        return None
    return (time.monotonic() - closed) * 1000


def start_app(quarro, environment, scale, log):
    command = [quarro]
    if log is not None:
        script = os.path.join(environment["XDG_RUNTIME_DIR"], "queue_destructor.py")
        with open(script, "w") as file:
            file.write(QUEUE_DESTRUCTOR_TIMER)
        command = ["gdb", "-q", "-batch", "-x", script, "--args", quarro]
    app = subprocess.Popen(command, env=environment, stdout=log or subprocess.DEVNULL, stderr=subprocess.STDOUT)
    window = find_window(120)
    sizes = (tuple(v * scale for v in LARGE), tuple(v * scale for v in SMALL))
    resize(window, sizes[0])
    return app, window, sizes


def settled_layout(grabber, size, scale, seconds):
    """The layout at size once the map shows a picture there of live data."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(0.5)
        try:
            layout = Layout(grabber, size, scale)
        except RuntimeError:
            continue
        brightest = grabber.brightest(layout.map)
        if brightest is not None and brightest > DARK and layout.badge is not None:
            # Read again once the picture for this size covers the whole item.
            time.sleep(2.0)
            return Layout(grabber, size, scale)
    raise RuntimeError(f"the map showed no picture at {size}")


def settled_layouts(window, sizes, scale):
    """The layouts at both sizes."""
    grabber = Grabber(window)
    try:
        layouts = {}
        for size in (sizes[1], sizes[0]):
            resize(window, size)
            layouts[size] = settled_layout(grabber, size, scale, 180)
        return layouts
    finally:
        grabber.close()


# Run by gdb around the application: the time from entering the picture queue's destructor to
# leaving it (the deleting destructor enters the complete one, so each exit prints twice).
QUEUE_DESTRUCTOR_TIMER = """
import gdb, time
entered = []
class Leave(gdb.FinishBreakpoint):
    def stop(self):
        print("QUEUE_DESTRUCTOR_MS %.1f" % ((time.monotonic() - entered.pop()) * 1000), flush=True)
        return False
    def out_of_scope(self):
        pass
class Enter(gdb.Breakpoint):
    def stop(self):
        entered.append(time.monotonic())
        Leave(gdb.newest_frame(), internal=True)
        return False
gdb.execute("set pagination off")
gdb.execute("set print thread-events off")
Enter("quarro::PictureQueue::~PictureQueue")
gdb.execute("run")
"""


def destructor_ms(log):
    """The longest time the queue's destructor took, as gdb printed it."""
    log.seek(0)
    times = [float(line.split()[1]) for line in log if line.startswith("QUEUE_DESTRUCTOR_MS ")]
    return f"{max(times):.0f}" if times else "none"


def inside(arguments):
    """Inside the namespace: Xvfb, the simulator, the application; prints the figures."""
    build = arguments.build
    quarro = os.path.join(build, "bin", "QuarroOrvel")
    simulator = os.path.join(build, "bin", "BrannockGame", "common", "Brannock", "Brannock.exe")
    scale = arguments.scale
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "3400x2200x24", "-nolisten",
                             "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = os.read(read_end, 16).decode().strip()
    os.environ["DISPLAY"] = f":{number}"
    game = subprocess.Popen([simulator, "--world", arguments.world, "--tick-ms", "100", "--rebuild-seconds",
                             str(arguments.rebuild_seconds)], stdout=subprocess.PIPE, text=True)
    failed = False
    try:
        if not game.stdout.readline().startswith("READY "):
            print("the simulator did not start")
            return 1
        digest = hashlib.sha256(open(simulator, "rb").read()).hexdigest()
        runtime = tempfile.mkdtemp()
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
                           QT_SCALE_FACTOR=str(scale),
                           HALVORNE_SUPPORTED_BUILD=f"{os.path.getsize(simulator)}:{digest}")
        for run in range(max(arguments.exits, 1)):
            log = tempfile.TemporaryFile("w+") if arguments.gdb else None
            app, window, sizes = start_app(quarro, environment, scale, log)
            if run == 0:
                layouts = settled_layouts(window, sizes, scale)
                for mode in arguments.modes.split(","):
                    sampler = Sampler(window)
                    sampler.start()
                    cycles = map_cycles if mode == "map" else list_cycles
                    cycles(window, sampler, layouts, sizes, arguments.cycles, arguments.settle)
                    sampler.stop()
                    count, black, longest, status = black_figures(sampler.samples)
                    print(f"{mode}: scale={scale} cycles={arguments.cycles} samples={count} black={black} "
                          f"longest_black_ms={longest:.0f} black_while_status={status}", flush=True)
            else:
                settled_layouts(window, sizes, scale)
            if arguments.exits > 0:
                ended = timed_exit(app, window, sizes)
                failed = failed or ended is None
                destructor = f" queue_destructor_ms={destructor_ms(log)}" if log else ""
                print(f"exit: run={run + 1} close_to_end_ms={'none' if ended is None else f'{ended:.0f}'}"
                      f"{destructor}", flush=True)
            else:
                app.terminate()
                app.wait()
        return 1 if failed else 0
    finally:
        game.terminate()
        game.wait()
        xvfb.terminate()
        xvfb.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/release", help="build folder (default build/release)")
    parser.add_argument("--world", default="large", help="the simulator's --world (default large)")
    parser.add_argument("--cycles", type=int, default=20, help="resize cycles per mode (default 20)")
    parser.add_argument("--modes", default="map,list", help="comma-separated: map, list")
    parser.add_argument("--settle", type=float, default=5.0, help="seconds sampled after each change")
    parser.add_argument("--scale", type=int, default=1, help="QT_SCALE_FACTOR (default 1)")
    parser.add_argument("--exits", type=int, default=3, help="timed closes of the window (default 3)")
    parser.add_argument("--rebuild-seconds", type=int, default=0, help="the simulator's (default 0)")
    parser.add_argument("--gdb", action="store_true",
                        help="run the application under gdb and time the picture queue's destructor at each exit")
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    arguments = parser.parse_args()
    if arguments.inside:
        return inside(arguments)
    for tool in ("unshare", "Xvfb", "xdotool") + (("gdb",) if arguments.gdb else ()):
        if shutil.which(tool) is None:
            print(f"black_map: {tool} is missing", file=sys.stderr)
            return 1
    command = NAMESPACE + [sys.executable, os.path.abspath(__file__), "--inside", *sys.argv[1:]]
    return subprocess.run(command).returncode


if __name__ == "__main__":
    sys.exit(main())
