#!/usr/bin/env python3
"""Flood speed of the real program with its conversation on screen, against HexChat.

Every run starts one client on a virtual X display of its own (Xvfb, no window
manager), lets floodsrv.py (beside this script) register it, join it to #bench
and write N channel messages of about 80 bytes, and reads the server's figures:
the time from the first byte of the burst to the client's PONG, the client's
CPU time (and the X server's) and its peak memory. The runs of one round are
interleaved, so the clients share the machine's load alike; the medians of the
rounds are printed.

Runs per round:
  chat      the program with its Chat page in front (the dialog pane shown)
  hidden    the program with its Channels page in front
  spread    the Chat page shown, the messages spread over 20 joined channels, the
            first of them (#bench) shown
  before    the Chat page shown, of another build of the program (--before)
  nolog     the Chat page shown, with the conversation logs turned off (every
            other run of the program keeps them, as it does by default, in a
            data folder of the run's own; the lines its log got are counted)
  hexchat   HexChat with the #bench channel shown (left out with --no-hexchat)
and once at the end:
  long      the Chat page shown and a burst ten times as long; while it runs a
            key is typed into the message field every 100 ms and the time
            until it shows on the screen is measured (pixels of the field read
            from the X server); its peak memory shows whether the panes hold
            their capacity (left out with --no-long)

After every run with the Chat page shown the pane's final picture is compared
with a fresh paint (the Channels page is brought in front and the Chat page
again).

    bench/flood/flood_shown.py build/bench/chatova [-n 100000] [--rounds 5] [--before OTHER]

Needs Xvfb and xdotool, and hexchat for the reference (all from apt).
"""
import argparse
import ctypes
import json
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# Seconds between registration and the burst: time to bring the page in front.
DELAY = 3
FLOODSRV = os.path.join(HERE, "floodsrv.py")

# Places in the program's main window (640 x 480 as it first shows), relative
# to the window: the two notebook tabs and the message field of the Chat page.
CHANNELS_TAB = (40, 32)
CHAT_TAB = (95, 32)
MESSAGE_FIELD = (172, 410, 448, 25)  # x, y, width, height
DIALOG_PANE = (108, 110, 500, 200)
# The port field of the connect dialog, relative to the dialog.
PORT_FIELD = (272, 31)
# The OK button of the Information box that the server's welcome opens.
INFORMATION_OK = (273, 294)
# HexChat's OK of the box that it shows when run as root.
HEXCHAT_WARNING_OK = (350, 102)


# ------------------------------------------------------------------ X access
class XImageStruct(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


class Screen:
    """Reads pixels of the root window and fakes keys, on its own X connection."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImageStruct)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay((":%d" % display).encode())
        if not self.dpy:
            raise RuntimeError("cannot open display :%d" % display)
        self.root = self.x11.XDefaultRootWindow(self.dpy)

    def grab(self, rect):
        x, y, w, h = rect
        image = self.x11.XGetImage(self.dpy, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * h)
        self.x11.XFree(image.contents.data)
        self.x11.XFree(image)
        return data

    def key(self, name):
        code = self.x11.XKeysymToKeycode(self.dpy, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.x11.XFlush(self.dpy)


def changed(a, b, keep):
    """Whether two grabs differ in the bits that `keep` (an int of their size) marks."""
    return a != b and (int.from_bytes(a, "little") ^ int.from_bytes(b, "little")) & keep != 0


# ------------------------------------------------------------------ processes
def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Run:
    """One client on its own display against its own flood server."""

    def __init__(self, n, label):
        self.n = n
        self.label = label
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="flood-")
        self.display, self.xvfb = self.start_xvfb()
        self.env = dict(os.environ, DISPLAY=":%d" % self.display)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.port = free_port()
        self.json = os.path.join(self.tmp, "result.json")
        self.registered = threading.Event()
        self.server = None

    def start_xvfb(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], pass_fds=(write,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self.procs.append(xvfb)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        return int(number), xvfb

    def start_server(self, *extra):
        args = [sys.executable, FLOODSRV, "--port", str(self.port), "-n", str(self.n), "--join", "force",
                "--json-out", self.json, "--label", self.label, "--extra-pid", str(self.xvfb.pid), *extra]
        self.server = subprocess.Popen(args, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
        self.procs.append(self.server)
        listening = threading.Event()

        def watch():
            for line in self.server.stderr:
                if line.startswith("listening"):
                    listening.set()
                elif line.startswith("registered"):
                    self.registered.set()
        threading.Thread(target=watch, daemon=True).start()
        if not listening.wait(10):
            raise RuntimeError("the flood server did not start")

    def start(self, args, **kw):
        p = subprocess.Popen(args, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)
        self.procs.append(p)
        return p

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                              timeout=30).stdout

    def window(self, name, timeout=20, by="--name"):
        end = time.time() + timeout
        while time.time() < end:
            ids = self.xdotool("search", "--onlyvisible", by, name).split()
            if ids:
                return ids[0]
            time.sleep(0.05)
        raise RuntimeError("no window named %r appeared" % name)

    def origin(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"])

    def click(self, window, at):
        self.xdotool("mousemove", "--window", window, at[0], at[1], "click", 1)

    def result(self, timeout):
        self.server.wait(timeout)
        with open(self.json) as f:
            return json.loads(f.readline())

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


# ------------------------------------------------------------------ clients
SPREAD_CHANNELS = 20
# The messages carry formatting codes (--formatted).
FORMATTED = False


def logged_lines(data):
    """The lines the logs under a data folder got, over every log."""
    count = 0
    for folder, _, files in os.walk(os.path.join(data, "chatova", "logs")):
        for name in files:
            with open(os.path.join(folder, name), "rb") as f:
                count += sum(1 for line in f if b" --- Logging " not in line)
    return count


def run_chatova(program, n, page, keys=False, timeout=900, channels=1, logs=True):
    run = Run(n, page)
    try:
        run.start_server("--accept-any-pong", "--delay", str(DELAY), "--channels", str(channels),
                         *(["--formatted"] if FORMATTED else []))
        config = os.path.join(run.tmp, "config", "chatova")
        os.makedirs(config)
        with open(os.path.join(config, "CHATOVA.INI"), "w") as f:
            f.write("[Personal]\nRealName=Bench\nNickName=benchme\nNickName2=benchme2\n"
                    "DefaultServer=127.0.0.1\nDefaultChannel=#bench\n")
            f.write("[Logs]\nKeep=%d\n" % (1 if logs else 0))
        run.env["XDG_CONFIG_HOME"] = os.path.dirname(config)
        # The logs go into the run's own folder, never the user's.
        data = os.path.join(run.tmp, "data")
        run.env["XDG_DATA_HOME"] = data
        run.start([program])
        dialog = run.window("^Connect IRC Server$")
        main = run.window("^Chatova 1.0$")
        run.click(dialog, PORT_FIELD)
        run.xdotool("key", "ctrl+a")
        run.xdotool("type", run.port)
        run.xdotool("key", "Return")
        if not run.registered.wait(20):
            raise RuntimeError("the program did not register")
        burst_start = time.perf_counter() + DELAY
        run.click(run.window("^Information$"), INFORMATION_OK)
        run.click(main, CHAT_TAB if page != "hidden" else CHANNELS_TAB)
        left, top = run.origin(main)
        screen = Screen(run.display)
        latencies = []
        if keys:
            field = (left + MESSAGE_FIELD[0], top + MESSAGE_FIELD[1], MESSAGE_FIELD[2], MESSAGE_FIELD[3])
            run.click(main, (MESSAGE_FIELD[0] + 200, MESSAGE_FIELD[1] + 10))
            latencies = probe_keys(run, screen, field, burst_start)
        result = run.result(timeout)
        if page != "hidden":
            result["fresh_paint_equal"] = fresh_paint_equal(run, screen, main, (left, top))
        if keys:
            # Only the keys typed while the burst ran.
            result["key_ms"] = [ms for at, ms in latencies if at <= (result["pong_s"] or 0)]
        # The logs are written within a second.
        time.sleep(1.5)
        result["logged_lines"] = logged_lines(data)
        return result
    finally:
        run.stop()


def probe_keys(run, screen, field, burst_start):
    """Types a key into the field every 100 ms from the burst's start until the server ends.

    Gives (seconds since the burst's start, milliseconds until the key showed, None if it did not)."""
    # The caret blinks: pixels that change in the idle field are not looked at.
    empty = screen.grab(field)
    blinking = 0
    end = time.perf_counter() + 1.2
    while time.perf_counter() < end:
        blinking |= int.from_bytes(empty, "little") ^ int.from_bytes(screen.grab(field), "little")
        time.sleep(0.01)
    mask = ~blinking & ((1 << (8 * len(empty))) - 1)
    latencies = []
    while time.perf_counter() < burst_start:
        time.sleep(0.01)
    # The server ends after the PONG and a second's settling.
    while run.server.poll() is None:
        t0 = time.perf_counter()
        screen.key("m")
        shown = None
        while time.perf_counter() - t0 < 5:
            if changed(empty, screen.grab(field), mask):
                shown = time.perf_counter()
                break
        if shown is None:
            latencies.append((t0 - burst_start, None))
            break
        latencies.append((t0 - burst_start, round(1000 * (shown - t0), 1)))
        screen.key("BackSpace")
        while changed(empty, screen.grab(field), mask) and time.perf_counter() - shown < 5:
            pass
        time.sleep(0.1)
    return latencies


def fresh_paint_equal(run, screen, main, origin):
    pane = (origin[0] + DIALOG_PANE[0], origin[1] + DIALOG_PANE[1], DIALOG_PANE[2], DIALOG_PANE[3])
    time.sleep(0.2)
    before = screen.grab(pane)
    run.click(main, CHANNELS_TAB)
    time.sleep(0.2)
    run.click(main, CHAT_TAB)
    time.sleep(0.3)
    return before == screen.grab(pane)


def run_hexchat(n, timeout=600):
    run = Run(n, "hexchat")
    try:
        run.start_server("--delay", str(DELAY))
        cfg = os.path.join(run.tmp, "hexchat")
        os.makedirs(cfg)
        # No dialog after connecting (it would cover the channel).
        with open(os.path.join(cfg, "hexchat.conf"), "w") as f:
            f.write("gui_join_dialog = 0\nirc_nick1 = benchhc\nirc_nick2 = benchhc2\nirc_nick3 = benchhc3\n")
        run.start(["hexchat", "--cfgdir=" + cfg, "-n", "irc://127.0.0.1:%d/" % run.port])
        if os.getuid() == 0:
            # Run as root it first warns about that in a box of its own, and waits.
            warning = run.window("^hexchat$", by="--class")
            run.click(warning, HEXCHAT_WARNING_OK)
        if not run.registered.wait(30):
            raise RuntimeError("HexChat did not register")
        return run.result(timeout)
    finally:
        run.stop()


# ------------------------------------------------------------------ main
def describe(r, kind, res):
    x_cpu = next(iter(res["extra"].values()), {}).get("cpu_s")
    line = "round %s %-8s pong %7.3f s  cpu %6.3f s  X server cpu %6.3f s  peak %6.1f MB" % (
        r, kind, res["pong_s"] or float("nan"), res["client_cpu_s"] or float("nan"),
        x_cpu if x_cpu is not None else float("nan"), (res["hwm_kb_after"] or 0) / 1024)
    if "logged_lines" in res:
        line += "  logged %d" % res["logged_lines"]
    if "fresh_paint_equal" in res:
        line += "  final picture %s" % ("= fresh paint" if res["fresh_paint_equal"] else "DIFFERS")
    if "key_ms" in res:
        keys = res["key_ms"]
        shown = [k for k in keys if k is not None]
        line += "  %d keys, slowest %s ms" % (len(keys), max(shown) if shown and len(shown) == len(keys) else "LOST")
    return line


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("program", help="the program's binary (a Release build)")
    ap.add_argument("-n", type=int, default=100000, help="messages per burst")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--before", help="another build of the program, measured with the Chat page shown")
    ap.add_argument("--no-hexchat", action="store_true")
    ap.add_argument("--no-long", action="store_true", help="leave out the run with the long burst")
    ap.add_argument("--json-out", help="append every run's figures to this file")
    ap.add_argument("--formatted", action="store_true",
                    help="the program's messages carry bold and colour codes (HexChat's stay plain)")
    ap.add_argument("--kinds", help="only these runs of each round, comma-separated (chat,nolog,...)")
    a = ap.parse_args()
    global FORMATTED
    FORMATTED = a.formatted
    kinds = (["chat", "nolog", "spread", "hidden"] + (["before"] if a.before else []) +
             ([] if a.no_hexchat else ["hexchat"]))
    if a.kinds:
        kinds = [k for k in kinds if k in a.kinds.split(",")]
    results = {k: [] for k in kinds}

    def record(r, kind, res):
        res["kind"] = kind
        print(describe(r, kind, res), flush=True)
        if a.json_out:
            with open(a.json_out, "a") as f:
                f.write(json.dumps(res) + "\n")

    for r in range(a.rounds):
        for kind in kinds:
            if kind == "hexchat":
                res = run_hexchat(a.n)
            else:
                program = a.before if kind == "before" else a.program
                res = run_chatova(program, a.n, "hidden" if kind == "hidden" else "chat",
                                  channels=SPREAD_CHANNELS if kind == "spread" else 1, logs=kind != "nolog")
            results[kind].append(res)
            record(r + 1, kind, res)
    long = None if a.no_long else run_chatova(a.program, 10 * a.n, "chat", keys=True)
    if long:
        record("-", "long", long)

    print("\nmedians of %d rounds, %d messages:" % (a.rounds, a.n))
    medians = {}
    for kind in kinds:
        times = [r["pong_s"] for r in results[kind] if r["pong_s"]]
        peaks = [r["hwm_kb_after"] / 1024 for r in results[kind] if r["hwm_kb_after"]]
        if times:
            medians[kind] = statistics.median(times)
            print("  %-8s %7.3f s  peak %6.1f MB" % (kind, medians[kind], statistics.median(peaks)))
    if "chat" in medians and "spread" in medians:
        print("  spread / chat  %.2f" % (medians["spread"] / medians["chat"]))
    if "chat" in medians and "nolog" in medians:
        print("  chat / nolog   %.3f (the logs' share)" % (medians["chat"] / medians["nolog"]))
    if "chat" in medians and "hidden" in medians:
        print("  chat / hidden  %.2f" % (medians["chat"] / medians["hidden"]))
    if "chat" in medians and "hexchat" in medians:
        print("  chat / hexchat %.2f" % (medians["chat"] / medians["hexchat"]))
    if long:
        print("  %d messages: %.3f s, peak %.1f MB" % (10 * a.n, long["pong_s"] or float("nan"),
                                                      long["hwm_kb_after"] / 1024))
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
