#!/usr/bin/env python3
"""Times the window game from its start to the first drawn frame of its level, under Xvfb.

Each run starts the game afresh with an empty home (so the first level comes up), the OpenAL null
device and CUBEPRESS_START_LOG=1, which makes the game print the monotonic clock once the first
frame of a level is on screen; the time is that stamp minus the clock just before the start.
Prints every run and the median. Needs Xvfb (the xvfb package).

    bench/start_time.py build/release/cubepress [--runs 7] [--threads 2]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_xvfb(display):
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists("/tmp/.X11-unix/X" + display[1:]):
            return xvfb
        time.sleep(0.05)
    xvfb.kill()
    sys.exit("start_time: Xvfb did not come up on " + display)


def one_run(game, env):
    home = tempfile.mkdtemp(prefix="cubepress-start-")
    run_env = dict(env, HOME=home, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config",
                   XDG_CACHE_HOME=home + "/cache")
    try:
        begin = time.monotonic_ns()
        proc = subprocess.Popen([game, "--windowed"], env=run_env, stderr=subprocess.PIPE, text=True)
        stamp = None
        deadline = time.monotonic() + 30
        for line in proc.stderr:
            found = re.search(r"first level frame at (\d+) ns", line)
            if found:
                stamp = int(found.group(1))
                break
            if time.monotonic() > deadline:
                break
        proc.terminate()
        proc.wait(timeout=10)
        return None if stamp is None else (stamp - begin) / 1e6
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--threads", type=int, default=0, help="LP_NUM_THREADS for llvmpipe (0: its default)")
    parser.add_argument("--display", default=":57")
    args = parser.parse_args()
    if not shutil.which("Xvfb"):
        sys.exit("start_time: Xvfb is missing (apt-get install xvfb)")
    xvfb = start_xvfb(args.display)
    env = dict(os.environ, DISPLAY=args.display, CUBEPRESS_START_LOG="1", ALSOFT_DRIVERS="null")
    env.pop("WAYLAND_DISPLAY", None)
    if args.threads:
        env["LP_NUM_THREADS"] = str(args.threads)
    try:
        times = []
        for i in range(args.runs):
            ms = one_run(os.path.abspath(args.game), env)
            if ms is None:
                sys.exit("start_time: run %d never drew a level frame" % (i + 1))
            times.append(ms)
            print("run %d: %.0f ms" % (i + 1, ms))
        print("median: %.0f ms over %d runs" % (statistics.median(times), len(times)))
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
