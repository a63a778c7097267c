#!/usr/bin/env python3
"""The built program in a real X window, driven by real key events.

Starts Xvfb, serves the sample promotion pages on a free loopback port (told
to the program through BRELVIK_PROMO_SERVER), and runs the program three times in a folder holding a log, each time under
faketime at a chosen date: types the height and the weight, adds, closes, and
compares the log byte for byte. The first run adds after an older day's
record, the second (a day later) appends the next number, the third (the same
day) replaces that record keeping its number. The fourth opens the history
with 修正 and corrects the day before's weight there, all from the keyboard.

Usage: real_window.py <program> <promo pages folder>
Exit status: 0 passed, 1 failed, 77 skipped (what is missing is printed);
with CI=true a skip is a failure.
"""

import os
import re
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
HISTORY_TITLE = "記録の修正"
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
        "name": "next day: appended with the next number",
        "time": "2011-10-16 07:10:00",
        "height": None,  # the height of the last record is put back at start-up
        "weight": "59.5",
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
    # Own process group: stop() reaches the children too (faketime forks).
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
                 pass_fds=(write_end,), stdout=log, stderr=subprocess.STDOUT)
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


def add(env, keys, run):
    """Types the run's height (when it has one) and weight, and presses Add."""
    if run["height"] is not None:
        xdotool(env, *keys, *["Tab"] * TABS_TO_HEIGHT, "ctrl+a")
        xdotool(env, "type", "--delay", KEY_DELAY_MS, run["height"])
        xdotool(env, *keys, *["shift+Tab"] * BACK_TABS_HEIGHT_TO_WEIGHT, "ctrl+a")
    else:
        xdotool(env, *keys, *["Tab"] * TABS_TO_WEIGHT, "ctrl+a")
    xdotool(env, "type", "--delay", KEY_DELAY_MS, run["weight"])
    # To the Add button, and press it.
    xdotool(env, *keys, "Tab", "Return")


def run_once(run, folder, program_path, env, workdir):
    out_path = os.path.join(workdir, "program.log")
    out = open(out_path, "ab")
    program = start(["faketime", "-m", "-f", "@" + run["time"], program_path], cwd=folder, env=env,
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
        else:
            add(env, keys, run)
        # A message box would take the Escape below and leave the dialog open.
        others = [name for name in visible_windows(env) if name != TITLE]
        if others:
            raise Failure("windows other than the main one are open: %r" % others)
        xdotool(env, *keys, "Escape")
        try:
            status = program.wait(timeout=remaining(EXIT_WAIT_S))
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after Escape; windows open: %r" % visible_windows(env))
        if status != 0:
            raise Failure("the program ended with status %d" % status)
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
    missing = [tool for tool in ("Xvfb", "xdotool", "faketime") if shutil.which(tool) is None]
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
            # The history window keeps its size and range among the user's
            # settings: here, not in the real user's.
            config = os.path.join(workdir, "config")
            os.mkdir(config)

            env = dict(os.environ)
            env.pop("QT_QPA_PLATFORM", None)
            env.pop("WAYLAND_DISPLAY", None)
            env.update({
                "DISPLAY": display,
                "XDG_RUNTIME_DIR": runtime,
                "XDG_CONFIG_HOME": config,
                "TZ": "UTC",
                "LC_ALL": "C.UTF-8",
                # Qt's timers and the fetch time limit keep the real monotonic clock.
                "FAKETIME_DONT_FAKE_MONOTONIC": "1",
                "BRELVIK_PROMO_SERVER": "127.0.0.1:%d" % port,
            })
            for run in RUNS:
                run_once(run, folder, program_path, env, workdir)

            requests = open(promo_log, errors="replace").read()
            for page in ("/pr/brelvik/pr.html", "/pr/brelvik/url.html"):
                count = requests.count('"GET %s ' % page)
                if count != len(RUNS):
                    raise Failure("%s was fetched %d times in %d runs\n%s" % (page, count, len(RUNS), requests))
            print("ok   both promotion pages fetched at every start")
        except (Failure, subprocess.TimeoutExpired) as e:
            print("FAIL: %s" % e)
            return 1
        finally:
            for proc in reversed(started):
                stop(proc)
    return 0


if __name__ == "__main__":
    sys.exit(main())
