"""A private X session for end-to-end tests of the desktop program.

XSession starts Xvfb on a display number the server picks itself (-displayfd), with
openbox as the window manager, and a temporary home directory, so nothing of the user's
own session or settings is touched. Desktop starts the real program in that session and
drives it with xdotool; Screen reads the screen back (xwd) for pixel checks. A test waits
for the state it checks (wait_until), and ends a stretch in which nothing may happen with
a barrier (Desktop.drained): a round trip through the program's event loop, which proves
the program has handled everything sent to it before. Every wait has a timeout, and only
the processes started here are ended.
"""

import ctypes
import itertools
import os
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time


def _end_with_the_suite():
    """Run in a started process before it executes: it receives SIGTERM when the suite's
    process ends, however that ends (a crash, a timeout's kill), so nothing outlives it."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class XSessionUnavailable(Exception):
    """The X server could not start here: the suite is skipped, not failed."""


def wait_until(condition, timeout=10.0, interval=0.05):
    """Polls condition until it gives a true value (returned) or timeout seconds pass (None)."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


class Pinger:
    """A connection of the test's own to the X server (Xlib, which xdotool brings), for the
    one request xdotool cannot make: the window manager's ping (_NET_WM_PING). A program
    answers it from its event loop, once it has read every event sent to it before; the
    answer goes to the root window, where this connection hears it."""

    CLIENT_MESSAGE = 33
    STRUCTURE_NOTIFY_MASK = 1 << 17

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                      ctypes.c_long, ctypes.c_void_p]
        for name in ("XFlush", "XPending", "XConnectionNumber", "XCloseDisplay"):
            getattr(self.x, name).argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open the display {display}")
        self.root = self.x.XDefaultRootWindow(self.display)
        self.protocols = self.x.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        self.ping_atom = self.x.XInternAtom(self.display, b"_NET_WM_PING", 0)
        self.x.XSelectInput(self.display, self.root, self.STRUCTURE_NOTIFY_MASK)
        self.tokens = itertools.count(1)

    def close(self):
        if self.display:
            self.x.XCloseDisplay(self.display)
            self.display = None

    def ping(self, window, timeout=10.0):
        """True once the program of window has answered one ping within timeout seconds."""
        token = next(self.tokens)
        event = _Event()
        event.xclient.type = self.CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self.protocols
        event.xclient.format = 32
        event.xclient.data[0] = self.ping_atom
        event.xclient.data[1] = token
        event.xclient.data[2] = window
        self.x.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.display)
        deadline = time.monotonic() + timeout
        answer = _Event()
        while True:
            while self.x.XPending(self.display):
                self.x.XNextEvent(self.display, ctypes.byref(answer))
                message = answer.xclient
                if (answer.type == self.CLIENT_MESSAGE and message.message_type == self.protocols
                        and message.data[0] == self.ping_atom and message.data[1] == token):
                    return True
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            select.select([self.x.XConnectionNumber(self.display)], [], [], min(left, 0.1))


class XSession:
    def __init__(self, width=1024, height=768):
        self.width, self.height = width, height
        self.processes = []
        self.display = None

    def start(self):
        for tool in ("Xvfb", "openbox", "xdotool", "xwd", "xprop", "xwininfo"):
            if shutil.which(tool) is None and tool == "Xvfb":
                raise XSessionUnavailable("Xvfb is not installed")
            if shutil.which(tool) is None:
                raise RuntimeError(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        read_end, write_end = os.pipe()
        try:
            xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                preexec_fn=_end_with_the_suite)
            self.server_log = xvfb.stderr
        except OSError as error:
            raise XSessionUnavailable(f"Xvfb cannot start: {error}")
        os.close(write_end)
        self.processes.append(xvfb)
        number = b""
        deadline = time.monotonic() + 15
        with os.fdopen(read_end, "rb") as pipe:
            os.set_blocking(pipe.fileno(), False)
            while not number.endswith(b"\n"):
                if xvfb.poll() is not None:
                    message = xvfb.stderr.read().decode(errors="replace").strip()
                    raise XSessionUnavailable(f"Xvfb cannot start: {message[-300:]}")
                if time.monotonic() > deadline:
                    self.stop()
                    raise XSessionUnavailable("Xvfb did not report a display within 15 s")
                try:
                    chunk = pipe.read()
                except BlockingIOError:
                    chunk = None
                if chunk:
                    number += chunk
                else:
                    time.sleep(0.02)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, preexec_fn=_end_with_the_suite,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(wm)
        # openbox is up once it has announced itself on the root window.
        if not wait_until(lambda: self._wm_running(), timeout=10):
            self.stop()
            raise RuntimeError("openbox did not start")
        self.pinger = Pinger(self.display)
        return self

    def _wm_running(self):
        # A window manager that follows the desktop conventions names its check window on
        # the root window.
        result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                capture_output=True, text=True)
        return result.returncode == 0 and "window id" in result.stdout

    def stop(self):
        if getattr(self, "pinger", None) is not None:
            self.pinger.close()
            self.pinger = None
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes.clear()
        if getattr(self, "server_log", None) is not None:
            self.server_log.close()
            self.server_log = None

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env,
                                capture_output=True, text=True, timeout=20)
        if check and result.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout

    def move_pointer(self, x, y):
        """Moves the pointer and waits until it is there (xdotool's wait for the move would
        never end when it is there already)."""
        where = dict(item.split(":") for item in self.xdotool("getmouselocation").split())
        if (int(where["x"]), int(where["y"])) != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def windows(self, name):
        """Ids of the mapped windows whose title matches the regular expression name."""
        out = self.xdotool("search", "--onlyvisible", "--name", name, check=False)
        return [int(line) for line in out.split()]

    def wait_window(self, name, timeout=10.0):
        found = wait_until(lambda: self.windows(name), timeout=timeout)
        if not found:
            raise AssertionError(f"no window named {name!r} appeared within {timeout} s")
        return found[-1]

    def active_window(self):
        """The window the window manager has made active (0 when none)."""
        out = self.xdotool("getactivewindow", check=False).strip()
        return int(out) if out.isdigit() else 0

    def wait_active(self, window, timeout=10.0):
        """Waits until the window manager has made window the active one (keys go there)."""
        if not wait_until(lambda: self.active_window() == window, timeout=timeout):
            raise AssertionError(f"window {window} did not become active within {timeout} s")

    def wait_no_window(self, name, timeout=10.0):
        return wait_until(lambda: not self.windows(name), timeout=timeout) is not None

    def geometry(self, window):
        """(x, y, width, height) of a window's own area on the screen."""
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def frame_geometry(self, window):
        """(x, y, width, height) of the window manager's frame round a top-level window, and
        the top of the window's own area (the frame's title bar lies above it)."""
        tree = subprocess.run(["xwininfo", "-tree", "-id", str(window)], env=self.env,
                              capture_output=True, text=True, check=True, timeout=20).stdout
        parent = next(line.split(":")[1].split()[0] for line in tree.splitlines()
                      if "Parent window id" in line)

        x, y, width, height = self.client_geometry(parent)
        return x, y, width, height, self.client_geometry(window)[1]

    def client_geometry(self, window):
        """(x, y, width, height) of a top-level window's own area, as the X server has it."""
        info = subprocess.run(["xwininfo", "-id", str(window)], env=self.env,
                              capture_output=True, text=True, check=True, timeout=20).stdout
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def close_box(self, window):
        """The centre of the close box the window manager draws at the right of the title."""
        x, y, width, _, inside_top = self.frame_geometry(window)
        return x + width - 11, y + (inside_top - y) // 2

    def screen(self):
        raw = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True,
                             check=True, timeout=20).stdout
        return Screen(raw)

    def window_screen(self, window):
        """One window's own pixels. (Xvfb shows a save-under window, such as a tool tip, on
        the screen, but a root screenshot has black where one lies over another window.)"""
        raw = subprocess.run(["xwd", "-id", str(window), "-silent"], env=self.env,
                             capture_output=True, check=True, timeout=20).stdout
        return Screen(raw)


class Screen:
    """A screenshot: pixels as (r, g, b), read from xwd's ZPixmap output."""

    def __init__(self, raw):
        header = struct.unpack(">25I", raw[:100])
        header_size, self.width, self.height = header[0], header[4], header[5]
        self.byte_order, bits_per_pixel, self.stride = header[7], header[11], header[12]
        colours = header[19]
        if bits_per_pixel not in (24, 32):
            raise RuntimeError(f"unexpected screenshot format: {bits_per_pixel} bits a pixel")
        self.bytes_per_pixel = bits_per_pixel // 8
        self.data = raw[header_size + colours * 12:]

    def pixel(self, x, y):
        offset = y * self.stride + x * self.bytes_per_pixel
        b = self.data[offset:offset + self.bytes_per_pixel]
        if self.byte_order == 0:  # least significant byte first: blue, green, red
            return (b[2], b[1], b[0])
        return tuple(b[-3:])

    def region(self, x, y, width, height):
        return [[self.pixel(x + i, y + j) for i in range(width)] for j in range(height)]

    def save_png(self, path):
        import zlib
        rows = b"".join(b"\x00" + bytes(c for x in range(self.width) for c in self.pixel(x, y))
                        for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" +
                      chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


class Desktop:
    """The desktop program running in an XSession, with a home directory of its own."""

    MAIN_TITLE = "^MoxTALLY V"

    def __init__(self, session, program, home, slow_disk=None):
        self.session, self.program, self.home = session, program, home
        # The slow disk (slow_disk.c) preloaded into the program, if any: directory reads
        # wait while its flag file exists (Desktop.slow_disk).
        self.slow_disk_library = slow_disk
        self.slow_disk_flag = os.path.join(home, "slow-disk.flag")
        self.process = None
        self.log = None

    @property
    def store_file(self):
        return os.path.join(self.home, ".config", "moxtally", "registry.txt")

    def environment(self):
        # Programs the test puts in the home's bin come first (a file manager that writes down
        # what it was asked to show).
        env = dict(self.session.env, HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_RUNTIME_DIR=os.path.join(self.home, "runtime"),
                   PATH=os.path.join(self.home, "bin") + os.pathsep + self.session.env.get("PATH", ""))
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        if self.slow_disk_library:
            env["LD_PRELOAD"] = self.slow_disk_library
            env["MOXTALLY_SLOW_DISK_FLAG"] = self.slow_disk_flag
            # A sanitizer runtime then comes second among the preloaded libraries.
            env["ASAN_OPTIONS"] = ":".join(
                filter(None, [env.get("ASAN_OPTIONS", ""), "verify_asan_link_order=0"]))
        return env

    def start(self, *arguments):
        env = self.environment()
        self.log = open(os.path.join(self.home, "moxtally.log"), "ab")
        self.process = subprocess.Popen([self.program, *arguments], env=env, stdout=self.log,
                                        preexec_fn=_end_with_the_suite,
                                        stderr=subprocess.STDOUT, cwd=self.home)
        self.main = self.session.wait_window(self.MAIN_TITLE, timeout=20)
        self.session.xdotool("windowactivate", "--sync", self.main, check=False)
        # The first paint and the window manager's placement settle.
        self.drained()
        return self

    def drained(self, timeout=10.0):
        """The barrier: returns once the program has handled every event sent to it before
        and what those queued in turn. Each ping is answered from the event loop once the
        events before it are read; the events they bring are delivered in the same pass and
        the messages those post are dispatched in the next one, so the second answer comes
        after them. Three round trips leave a pass to spare."""
        for _ in range(3):
            if not self.session.pinger.ping(self.main, timeout):
                raise AssertionError(f"the program did not answer within {timeout} s")

    # What the window manager makes of an input (a click on its frame, Alt+F4) reaches the
    # program when the window manager has handled it, which no request of ours can wait for.
    WINDOW_MANAGER_MOMENT = 0.3

    def drained_after_window_manager(self):
        """The barrier, once the window manager has had a moment to pass an input on."""
        time.sleep(self.WINDOW_MANAGER_MOMENT)
        self.drained()

    def slow_disk(self):
        """While the returned context is entered, every directory the program reads takes
        its time (the program must have been started with the slow disk)."""
        desktop = self

        class SlowDisk:
            def __enter__(self):
                assert desktop.slow_disk_library, "the program runs without the slow disk"
                open(desktop.slow_disk_flag, "w").close()
                return self

            def __exit__(self, *exception):
                if os.path.exists(desktop.slow_disk_flag):
                    os.remove(desktop.slow_disk_flag)
        return SlowDisk()

    def wait_exit(self, timeout=10.0):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
        if self.log is not None:
            self.log.close()
            self.log = None

    def key(self, *keys):
        self.session.xdotool("key", "--clearmodifiers", *keys)

    def type(self, text, delay=10):
        """Types text; characters beyond the keyboard's own want a longer delay (xdotool
        lends them a key of the keyboard for each one)."""
        self.session.xdotool("type", "--delay", delay, "--", text)

    def click(self, x, y, button=1, repeat=1):
        self.session.move_pointer(x, y)
        self.session.xdotool("click", "--repeat", repeat, "--delay", "60", button)

    def client_origin(self):
        """The screen position of the main frame's own window (menu bar at its top)."""
        x, y, _, _ = self.session.geometry(self.main)
        return x, y
