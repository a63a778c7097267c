#!/usr/bin/env python3
"""The built program in a real X window, driven by real key events.

Starts Xvfb, serves the sample promotion pages on a free loopback port (told
to the program through BRELVIK_PROMO_SERVER), and runs the program three times in a folder holding a log, each time with
libfaketime at a chosen date: types the height and the weight, adds, closes, and
compares the log byte for byte. The first run adds after an older day's
record, the second (a day later) appends the next number, pressing Return in
the weight field instead of the add button, which adds and leaves the window
open, the third (the same day) replaces that record keeping its number. The fourth opens the history
with 修正 and corrects the day before's weight there, all from the keyboard.
The fifth, two days on, adds the missed day before in the history with the
keyboard alone (Insert, the weight, Return), then takes in a CSV with
取り込む…, its path typed into Qt's own file dialog, and 取り込む in the
preview; the log is compared byte for byte after each.
A sixth run, in a folder of its own, adds to a log of 100 kB under a file size
limit of 64 kB (ulimit -f 64): the program must tell the failure in a box and
go on, with the log and its folder as they were. A last start without a
promotion server reads what the program has mapped: neither libcurl nor the
chart's libraries until 修正 is pressed, and then the chart's and never
libcurl.

Only the clock is faked, and the program gets a home, settings and a font
cache of its own in the test's temporary folder: nothing outside it is
written, also when the test runs as root.

Usage: real_window.py <program> <promo pages folder>
Exit status: 0 passed, 1 failed, 77 skipped (what is missing is printed);
with CI=true a skip is a failure.
"""

import glob
import os
import pwd
import re
import resource
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77
TITLE = "brelvik\u3000Ver1.00"
HISTORY_TITLE = "記録とグラフ"
ADD_TITLE = "記録の追加"
OPEN_TITLE = "取り込むファイルの選択"
PREVIEW_TITLE = "記録の取り込み"
# Every wait comes out of this budget, so that the test ends on its own well
# before CTest would kill it and leave Xvfb behind.
BUDGET_S = 40.0
WINDOW_WAIT_S = 15.0
EXIT_WAIT_S = 10.0
KEY_DELAY_MS = "30"

# The log as it stands before the first run: one record from the day before,
# with another height, so that the typed height is the one recorded.
OLD_LOG = b",1,2011_10_14,06:58,171,61.0,20.861\r\n"

# Date and time of each run, what is typed, and the log afterwards.
# BMIs: 60/1.7^2 = 20.761, 59.5/1.7^2 = 20.588, 59.8/1.7^2 = 20.692.
RUNS = [
    {
        "name": "first Add of a new day",
        "time": "2011-10-15 07:05:00",
        "height": "170",
        "weight": "60",
        "log": OLD_LOG + b",2,2011_10_15,07:05,170,60,20.761\r\n",
    },
    {
        "name": "next day: appended with the next number, Return in the weight field",
        "time": "2011-10-16 07:10:00",
        "height": None,  # the height of the last record is put back at start-up
        "weight": "59.5",
        "return_in_weight": True,
        "log": OLD_LOG + b",2,2011_10_15,07:05,170,60,20.761\r\n"
        + b",3,2011_10_16,07:10,170,59.5,20.588\r\n",
    },
    {
        "name": "same day again: replaced, number kept",
        "time": "2011-10-16 21:40:00",
        "height": None,
        "weight": "59.8",
        "log": OLD_LOG + b",2,2011_10_15,07:05,170,60,20.761\r\n"
        + b",3,2011_10_16,21:40,170,59.8,20.692\r\n",
    },
    {
        # 60.4/1.7^2 = 20.900; only that record's bytes change.
        "name": "history: yesterday's weight corrected",
        "time": "2011-10-16 22:00:00",
        "fix": True,
        "height": None,
        "weight": "60.4",
        "log": OLD_LOG + b",2,2011_10_15,07:05,170,60.4,20.900\r\n"
        + b",3,2011_10_16,21:40,170,59.8,20.692\r\n",
    },
    {
        # The 17th was missed: it opens on it, at 07:00, with the height of
        # the record before, 170; 59.6/1.7^2 = 20.623. The CSV's two days
        # come before every record: placed first, at 07:00 where the file
        # gives no time, with the height of the nearest record, 171
        # (61.5/1.71^2 = 21.032, 61.2/1.71^2 = 20.930), and all renumbered.
        "name": "history: a missed day added and a CSV taken in, from the keyboard",
        "time": "2011-10-18 08:00:00",
        "elsewhere": True,
        "height": None,
        "weight": "59.6",
        "csv": "日付,体重\r\n2011/10/12,61.5\r\n2011/10/13 07:20,61.2\r\n".encode(),
        "added": OLD_LOG + b",2,2011_10_15,07:05,170,60.4,20.900\r\n"
        + b",3,2011_10_16,21:40,170,59.8,20.692\r\n,4,2011_10_17,07:00,170,59.6,20.623\r\n",
        "log": b",1,2011_10_12,07:00,171,61.5,21.032\r\n,2,2011_10_13,07:20,171,61.2,20.930\r\n"
        + b",3,2011_10_14,06:58,171,61.0,20.861\r\n,4,2011_10_15,07:05,170,60.4,20.900\r\n"
        + b",5,2011_10_16,21:40,170,59.8,20.692\r\n,6,2011_10_17,07:00,170,59.6,20.623\r\n",
    },
]

# Tab order from the Close button, where the focus starts:
# 2 -> 1000 promotion text -> 1001 date -> 1002 weight -> 1003 Add -> 1004 修正
# -> 1005 height.
TABS_TO_WEIGHT = 3
TABS_TO_FIX = 5
TABS_TO_HEIGHT = 6
BACK_TABS_HEIGHT_TO_WEIGHT = 3


class Failure(Exception):
    pass


deadline = time.monotonic() + BUDGET_S


def remaining(limit):
    left = deadline - time.monotonic()
    if left <= 0:
        raise Failure("out of time (%.0f s budget)" % BUDGET_S)
    return min(limit, left)


def stop(proc):
    """Ends a process this test started, with everything it started."""
    if proc is None or proc.poll() is not None:
        return
    try:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(timeout=3)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait(timeout=3)


def start(args, **kwargs):
    # Own process group: stop() reaches the children too.
    return subprocess.Popen(args, start_new_session=True, **kwargs)


def start_promo_server(root, log_path):
    """Serves the sample pages on a free loopback port; returns it and the port."""
    log = open(log_path, "w+b")
    # Port 0: the server binds a free port and names it on its first line.
    server = start([sys.executable, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                    "--directory", root], stdout=subprocess.PIPE, stderr=log)
    ready, _, _ = select.select([server.stdout], [], [], remaining(10))
    line = server.stdout.readline().decode(errors="replace") if ready else ""
    match = re.search(r"port (\d+)", line)
    if not match:
        stop(server)
        raise Failure("the promotion server did not start: %r" % line)
    return server, int(match.group(1))


def not_root():
    # In the child, before Xvfb starts. Run by root, the server compiles each
    # keyboard map into /var/lib/xkb; run by anyone else, into /tmp. It needs
    # no privilege, so as root it runs as nobody.
    if os.geteuid() != 0:
        return
    try:
        nobody = pwd.getpwnam("nobody")
        uid, gid = nobody.pw_uid, nobody.pw_gid
    except KeyError:
        uid = gid = 65534
    os.setgroups([])
    os.setgid(gid)
    os.setuid(uid)


def start_xvfb(log_path):
    # -displayfd: Xvfb takes a free display itself and tells its number once it
    # accepts connections.
    # -noreset: by default the server resets whenever its last running client
    # leaves, and drops every client still in its connection set-up. Each
    # xdotool call here is such a last client, so a program starting at that
    # moment would end with "could not connect to display".
    read_end, write_end = os.pipe()
    log = open(log_path, "wb")
    xvfb = start(["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1024x768x24",
                  "-nolisten", "tcp"],
                 pass_fds=(write_end,), stdout=log, stderr=subprocess.STDOUT, preexec_fn=not_root)
    os.close(write_end)
    number = b""
    end = time.monotonic() + remaining(10)
    try:
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0, end - time.monotonic()))
            if not ready:
                raise Failure("Xvfb did not start in time")
            chunk = os.read(read_end, 64)
            if not chunk:
                raise Failure("Xvfb ended before it started: " + open(log_path, errors="replace").read())
            number += chunk
    except Failure:
        stop(xvfb)
        raise
    finally:
        os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def xdotool(env, *args, limit=5.0):
    result = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                            timeout=remaining(limit))
    if result.returncode != 0:
        raise Failure("xdotool %s failed: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout


def visible_windows(env):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=env,
                            capture_output=True, text=True, timeout=remaining(5))
    names = []
    for window in result.stdout.split():
        name = subprocess.run(["xdotool", "getwindowname", window], env=env, capture_output=True,
                              text=True, timeout=remaining(5)).stdout.strip()
        names.append(name)
    return names


def wait_for_window(env, program, title=TITLE):
    end = time.monotonic() + remaining(WINDOW_WAIT_S)
    while time.monotonic() < end:
        if program.poll() is not None:
            raise Failure("the program ended (status %d) before its window was shown" % program.returncode)
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title.replace(".", r"\.")],
                               env=env, capture_output=True, text=True, timeout=remaining(5))
        if found.returncode == 0 and found.stdout.split():
            return found.stdout.split()[0]
        time.sleep(0.1)
    raise Failure("no window named %r within %.0f s" % (title, WINDOW_WAIT_S))


def wait_until_closed(env, title):
    end = time.monotonic() + remaining(EXIT_WAIT_S)
    while time.monotonic() < end:
        if title not in visible_windows(env):
            return
        time.sleep(0.1)
    raise Failure("the window %r is still open" % title)


def correct_in_history(env, program, keys, weight):
    """Opens the history with 修正 and corrects the second newest record's weight."""
    xdotool(env, *keys, *["Tab"] * TABS_TO_FIX, "Return")
    history = wait_for_window(env, program, HISTORY_TITLE)
    xdotool(env, "windowfocus", "--sync", history)
    # The table starts on the newest record's weight; one row down is the day before.
    xdotool(env, *keys, "Down", "F2", "ctrl+a")
    xdotool(env, "type", "--delay", KEY_DELAY_MS, weight)
    xdotool(env, *keys, "Return")
    others = [name for name in visible_windows(env) if name not in (TITLE, HISTORY_TITLE)]
    if others:
        raise Failure("a box came up over the history: %r" % others)
    xdotool(env, *keys, "Escape")
    wait_until_closed(env, HISTORY_TITLE)


def focus_window(env, program, title):
    """Waits for the window named title and gives it the keyboard."""
    window = wait_for_window(env, program, title)
    # No window manager gives a new window the focus: take it.
    xdotool(env, "windowfocus", "--sync", window)
    return window


def take_in_from_elsewhere(env, program, keys, run, folder, workdir):
    """In the history: Insert adds the missed day with the weight typed, then
    取り込む… takes in the run's CSV, its path typed into the file dialog."""
    xdotool(env, *keys, *["Tab"] * TABS_TO_FIX, "Return")
    focus_window(env, program, HISTORY_TITLE)
    # The table has the keyboard; the dialog opens on the missed day, with
    # the height the log gives it, and the weight field ready.
    xdotool(env, *keys, "Insert")
    focus_window(env, program, ADD_TITLE)
    xdotool(env, "type", "--delay", KEY_DELAY_MS, run["weight"])
    xdotool(env, *keys, "Return")
    wait_until_closed(env, ADD_TITLE)
    wait_for_log(folder, run["added"])

    csv = os.path.join(workdir, "weights.csv")
    with open(csv, "wb") as f:
        f.write(run["csv"])
    history = focus_window(env, program, HISTORY_TITLE)
    # From the table: 削除, 元に戻す (there is a change to take back now),
    # 記録を追加…, then 取り込む….
    xdotool(env, *keys, *["Tab"] * 4, "Return")
    focus_window(env, program, OPEN_TITLE)
    # Qt's own file dialog starts in its file name field.
    xdotool(env, "type", "--delay", KEY_DELAY_MS, csv)
    xdotool(env, *keys, "Return")
    wait_until_closed(env, OPEN_TITLE)
    focus_window(env, program, PREVIEW_TITLE)
    # From the table past the option, off as it starts, to 取り込む.
    xdotool(env, *keys, "Tab", "Tab", "Return")
    wait_until_closed(env, PREVIEW_TITLE)
    others = [name for name in visible_windows(env) if name not in (TITLE, HISTORY_TITLE)]
    if others:
        raise Failure("a box came up over the history: %r" % others)
    xdotool(env, "windowfocus", "--sync", history)
    xdotool(env, *keys, "Escape")
    wait_until_closed(env, HISTORY_TITLE)


def wait_for_log(folder, expected):
    path = os.path.join(folder, "brelvik.csv")
    end = time.monotonic() + remaining(EXIT_WAIT_S)
    while time.monotonic() < end:
        with open(path, "rb") as f:
            got = f.read()
        if got == expected:
            return
        time.sleep(0.1)
    raise Failure("the log did not get the record\nexpected: %r\n     got: %r" % (expected, got))


def close_with_escape(env, program, keys):
    xdotool(env, *keys, "Escape")
    try:
        status = program.wait(timeout=remaining(EXIT_WAIT_S))
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after Escape; windows open: %r" % visible_windows(env))
    if status != 0:
        raise Failure("the program ended with status %d" % status)


def add(env, program, keys, run, folder):
    """Types the run's height (when it has one) and weight, and presses Add,
    or Return in the weight field."""
    if run["height"] is not None:
        xdotool(env, *keys, *["Tab"] * TABS_TO_HEIGHT, "ctrl+a")
        xdotool(env, "type", "--delay", KEY_DELAY_MS, run["height"])
        xdotool(env, *keys, *["shift+Tab"] * BACK_TABS_HEIGHT_TO_WEIGHT, "ctrl+a")
    else:
        xdotool(env, *keys, *["Tab"] * TABS_TO_WEIGHT, "ctrl+a")
    xdotool(env, "type", "--delay", KEY_DELAY_MS, run["weight"])
    if run.get("return_in_weight"):
        # With a weight typed, Return there adds as the button does; the
        # window stays open for the Escape that ends the run.
        xdotool(env, *keys, "Return")
        wait_for_log(folder, run["log"])
        if program.poll() is not None or TITLE not in visible_windows(env):
            raise Failure("the window closed after Return in the weight field")
        return
    # To the Add button, and press it.
    xdotool(env, *keys, "Tab", "Return")


def run_once(run, folder, program_path, env, workdir):
    out_path = os.path.join(workdir, "program.log")
    out = open(out_path, "ab")
    program = start([program_path], cwd=folder, env=faked_clock(env, run["time"]),
                    stdout=out, stderr=subprocess.STDOUT)
    try:
        window = wait_for_window(env, program)
        # No window manager gives it the focus: take it, and wait until X says so.
        xdotool(env, "windowfocus", "--sync", window)
        keys = ["key", "--delay", KEY_DELAY_MS]
        if run.get("fix"):
            correct_in_history(env, program, keys, run["weight"])
            # Without a window manager the focus does not come back by itself.
            xdotool(env, "windowfocus", "--sync", window)
        elif run.get("elsewhere"):
            take_in_from_elsewhere(env, program, keys, run, folder, workdir)
            xdotool(env, "windowfocus", "--sync", window)
        else:
            add(env, program, keys, run, folder)
        # A message box would take the Escape below and leave the dialog open.
        others = [name for name in visible_windows(env) if name != TITLE]
        if others:
            raise Failure("windows other than the main one are open: %r" % others)
        close_with_escape(env, program, keys)
    except Failure as e:
        raise Failure("%s: %s\n--- program output ---\n%s" % (run["name"], e,
                                                             open(out_path, errors="replace").read()))
    finally:
        stop(program)
        out.close()
    with open(os.path.join(folder, "brelvik.csv"), "rb") as f:
        got = f.read()
    if got != run["log"]:
        raise Failure("%s: the log differs\nexpected: %r\n     got: %r" % (run["name"], run["log"], got))
    print("ok   %s (%s)" % (run["name"], run["time"]))


def find_libfaketime():
    # The library itself, not the faketime command: the command keeps the
    # fake time in shared memory under /dev/shm for the program's children,
    # which the program does not start, and leaves it there when killed.
    for pattern in ("/usr/lib/*/faketime/libfaketimeMT.so.1", "/usr/lib/faketime/libfaketimeMT.so.1",
                    "/usr/local/lib/faketime/libfaketimeMT.so.1"):
        found = sorted(glob.glob(pattern))
        if found:
            return found[0]
    return None


def faked_clock(env, when):
    """env for a program whose wall clock starts at when and runs on; only that is faked."""
    preload = env.get("LD_PRELOAD")
    return dict(env, **{
        "LD_PRELOAD": find_libfaketime() + (" " + preload if preload else ""),
        "FAKETIME": "@" + when,
        # File times stay true. Faked, they make fontconfig take its caches
        # for stale and rebuild them at every start: as root, in
        # /var/cache/fontconfig, for every later program to find stale again.
        "NO_FAKE_STAT": "1",
        # Qt's timers and the fetch time limit keep the real monotonic clock.
        "FAKETIME_DONT_FAKE_MONOTONIC": "1",
    })


def private_home(workdir):
    """A home, settings, caches and a font cache in the test's own folder."""
    folders = {name: os.path.join(workdir, name) for name in ("home", "config", "cache", "share", "fontconfig")}
    for folder in folders.values():
        os.mkdir(folder, 0o700)
    # The system's font configuration with this cache first: whatever fontconfig
    # finds missing or stale in the system's caches it writes here, the first
    # writable cache folder, not to /var/cache/fontconfig or ~/.cache.
    fonts_conf = os.path.join(workdir, "fonts.conf")
    with open(fonts_conf, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                "<fontconfig>\n  <cachedir>%s</cachedir>\n  <include>%s</include>\n</fontconfig>\n"
                % (folders["fontconfig"], os.environ.get("FONTCONFIG_FILE", "/etc/fonts/fonts.conf")))
    return {
        "HOME": folders["home"],
        "XDG_CONFIG_HOME": folders["config"],
        "XDG_CACHE_HOME": folders["cache"],
        "XDG_DATA_HOME": folders["share"],
        "FONTCONFIG_FILE": fonts_conf,
    }


# What start-up must not map: the page fetch's and the history's libraries,
# the chart's and those of the readers of other programs' files (libzip and
# the OpenSSL libcrypto and libbz2 they bring); and what the main dialog never draws with:
# Qt Svg and the image format and icon engine plugins, which only a guessed
# image format loads.
FETCH_LIBRARIES = ("libcurl",)
HISTORY_LIBRARIES = ("libQCustomPlotQt6", "libQt6PrintSupport", "libzip", "libcrypto")
UNUSED_LIBRARIES = ("libbz2", "libQt6Svg", "imageformats/", "iconengines/")


def mapped(program, names):
    """Which of names the process (faketime-free, so the program itself) has mapped."""
    with open("/proc/%d/maps" % program.pid) as f:
        maps = f.read()
    return [name for name in names if re.search(r"/%s[^/]*\.so" % re.escape(name), maps)]


def check_loaded_libraries(folder, program_path, env, workdir):
    env = dict(env)
    env.pop("BRELVIK_PROMO_SERVER", None)
    out_path = os.path.join(workdir, "program-maps.log")
    out = open(out_path, "ab")
    program = start([program_path], cwd=folder, env=env, stdout=out, stderr=subprocess.STDOUT)
    try:
        window = wait_for_window(env, program)
        unwanted = FETCH_LIBRARIES + HISTORY_LIBRARIES + UNUSED_LIBRARIES
        found = mapped(program, unwanted)
        if found:
            raise Failure("mapped at start without a promotion server: %s" % ", ".join(found))
        print("ok   no server: start-up maps none of %s" % ", ".join(unwanted))
        xdotool(env, "windowfocus", "--sync", window)
        keys = ["key", "--delay", KEY_DELAY_MS]
        xdotool(env, *keys, *["Tab"] * TABS_TO_FIX, "Return")
        history = wait_for_window(env, program, HISTORY_TITLE)
        missing = [name for name in HISTORY_LIBRARIES if name not in mapped(program, HISTORY_LIBRARIES)]
        if missing or mapped(program, FETCH_LIBRARIES):
            raise Failure("after 修正: missing %s, libcurl %s" % (missing, mapped(program, FETCH_LIBRARIES)))
        print("ok   修正 maps the chart's and the readers' libraries, and still no libcurl")
        xdotool(env, "windowfocus", "--sync", history)
        xdotool(env, *keys, "Escape")
        wait_until_closed(env, HISTORY_TITLE)
        xdotool(env, "windowfocus", "--sync", window)
        xdotool(env, *keys, "Escape")
        status = program.wait(timeout=remaining(EXIT_WAIT_S))
        if status != 0:
            raise Failure("the program ended with status %d" % status)
    except (Failure, subprocess.TimeoutExpired) as e:
        raise Failure("libraries mapped: %s\n--- program output ---\n%s" % (e, open(out_path, errors="replace").read()))
    finally:
        stop(program)
        out.close()
# The log of the file size limit's run: 100 kB of records, the last with the
# height 170, which is put back at start-up.
LIMIT_BYTES = 64 * 1024
BIG_LOG = b"".join(b",%d,2011_10_14,07:05,170,60,20.761\r\n" % day for day in range(1, 3000))[: 100 * 1024]
BIG_LOG = BIG_LOG[: BIG_LOG.rindex(b"\r\n") + 2]
BOX_TITLE = "brelvik"


def limit_file_size():
    # In the child, before the program starts: what `ulimit -f 64` does.
    _, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT_BYTES, hard))


def run_past_file_size_limit(program_path, env, workdir):
    name = "Add past the file size limit: told in a box, the program goes on"
    folder = os.path.join(workdir, "limited")
    os.mkdir(folder)
    log_path = os.path.join(folder, "brelvik.csv")
    with open(log_path, "wb") as f:
        f.write(BIG_LOG)
    out_path = os.path.join(workdir, "program-limited.log")
    out = open(out_path, "ab")
    # No promotion server: its pages are counted for the other runs.
    env = dict(env, BRELVIK_PROMO_SERVER="")
    program = subprocess.Popen([program_path], cwd=folder, env=env, stdout=out, stderr=subprocess.STDOUT,
                               start_new_session=True, preexec_fn=limit_file_size)
    try:
        window = wait_for_window(env, program)
        xdotool(env, "windowfocus", "--sync", window)
        keys = ["key", "--delay", KEY_DELAY_MS]
        xdotool(env, *keys, *["Tab"] * TABS_TO_WEIGHT, "ctrl+a")
        xdotool(env, "type", "--delay", KEY_DELAY_MS, "60")
        xdotool(env, *keys, "Return")
        # Killed by SIGXFSZ, the program would show no box at all.
        box = wait_for_window(env, program, BOX_TITLE)
        xdotool(env, "windowfocus", "--sync", box)
        xdotool(env, *keys, "Return")
        wait_until_closed(env, BOX_TITLE)
        if program.poll() is not None:
            raise Failure("the program ended (status %d) after the box" % program.returncode)
        xdotool(env, "windowfocus", "--sync", window)
        close_with_escape(env, program, keys)
    except Failure as e:
        raise Failure("%s: %s\n--- program output ---\n%s" % (name, e, open(out_path, errors="replace").read()))
    finally:
        stop(program)
        out.close()
    with open(log_path, "rb") as f:
        if f.read() != BIG_LOG:
            raise Failure("%s: the log changed" % name)
    if os.listdir(folder) != ["brelvik.csv"]:
        raise Failure("%s: left beside the log: %r" % (name, os.listdir(folder)))
    print("ok   %s" % name)


def skip(why):
    # Under CI a skipped test must not pass unseen.
    if os.environ.get("CI") == "true":
        print("FAIL: skipped under CI=true: %s" % why)
        return 1
    print("SKIP: %s" % why)
    return SKIP


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program_path, promo_root = sys.argv[1:]
    missing = [tool for tool in ("Xvfb", "xdotool") if shutil.which(tool) is None]
    if find_libfaketime() is None:
        missing.append("libfaketime")
    if missing:
        return skip("%s not installed (apt-get install xvfb xdotool faketime)" % ", ".join(missing))

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    started = []
    with tempfile.TemporaryDirectory(prefix="brelvik-e2e-") as workdir:
        try:
            promo_log = os.path.join(workdir, "promo-server.log")
            promo, port = start_promo_server(promo_root, promo_log)
            started.append(promo)
            xvfb, display = start_xvfb(os.path.join(workdir, "xvfb.log"))
            started.append(xvfb)

            folder = os.path.join(workdir, "data")
            os.mkdir(folder)
            with open(os.path.join(folder, "brelvik.csv"), "wb") as f:
                f.write(OLD_LOG)
            runtime = os.path.join(workdir, "runtime")
            os.mkdir(runtime, 0o700)

            env = dict(os.environ)
            env.pop("QT_QPA_PLATFORM", None)
            # Qt's own file dialog, whatever desktop the test runs from.
            env.pop("QT_QPA_PLATFORMTHEME", None)
            env.pop("WAYLAND_DISPLAY", None)
            env.update(private_home(workdir))
            env.update({
                "DISPLAY": display,
                "XDG_RUNTIME_DIR": runtime,
                "TZ": "UTC",
                "LC_ALL": "C.UTF-8",
                "BRELVIK_PROMO_SERVER": "127.0.0.1:%d" % port,
            })
            for run in RUNS:
                run_once(run, folder, program_path, env, workdir)
            run_past_file_size_limit(program_path, env, workdir)

            requests = open(promo_log, errors="replace").read()
            for page in ("/pr/brelvik/pr.html", "/pr/brelvik/url.html"):
                count = requests.count('"GET %s ' % page)
                if count != len(RUNS):
                    raise Failure("%s was fetched %d times in %d runs\n%s" % (page, count, len(RUNS), requests))
            print("ok   both promotion pages fetched at every start")
            check_loaded_libraries(folder, program_path, env, workdir)
        except (Failure, subprocess.TimeoutExpired) as e:
            print("FAIL: %s" % e)
            return 1
        finally:
            for proc in reversed(started):
                stop(proc)
    return 0


if __name__ == "__main__":
    sys.exit(main())
