#!/usr/bin/env python3
"""Times the window game from its start to the first drawn frame of its level, under Xvfb.

Each run starts the game with the OpenAL null device and CUBEPRESS_START_LOG=1, which makes the
game print the monotonic clock once the first frame of a level is on screen; the time is that
stamp minus the clock just before the start. The CPU time is the process's, all its threads (the
GL driver's too), up to the stamp.

A first start (the default) gives every run an empty home, so that the first level comes up and
the GL driver's shader cache (Mesa keeps one under the cache folder) is empty. With --warm the
runs share one home, started once before the timed runs: the later starts of a returning player,
whose driver finds the shaders it compiled before.

Several programs take turns run by run, so that all see the same load on a shared machine. Prints
every run, the medians and the load average before and after. Needs Xvfb (the xvfb package).
bench/start_floor (a window, a clear and a swap, nothing of the game) prints the same stamp, so the
same script times the floor under the game's start:

    bench/start_time.py build/release/cubepress [--runs 7] [--warm] [--threads 2] [--cpus 0,1]
    bench/start_time.py build/release/cubepress build/release/bench/start_floor,--draw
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


def cpu_ms(pid):
    """User and system time of the process, all threads, so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000.0 / os.sysconf("SC_CLK_TCK")


def one_run(command, env, home):
    run_env = dict(env, HOME=home, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config",
                   XDG_CACHE_HOME=home + "/cache")
    begin = time.monotonic_ns()
    proc = subprocess.Popen(command, env=run_env, stderr=subprocess.PIPE, text=True)
    result = None
    deadline = time.monotonic() + 30
    for line in proc.stderr:
        found = re.search(r"first level frame at (\d+) ns", line)
        if found:
            result = ((int(found.group(1)) - begin) / 1e6, cpu_ms(proc.pid))
            break
        if time.monotonic() > deadline:
            break
    proc.terminate()
    proc.wait(timeout=10)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("games", nargs="+",
                        help="programs to time, taking turns run by run; PATH,ARG,... gives one its own arguments")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--warm", action="store_true", help="later starts: one home per program, kept from run to run")
    parser.add_argument("--threads", type=int, default=0, help="LP_NUM_THREADS for llvmpipe (0: its default)")
    parser.add_argument("--cpus", default="", help="run the programs on these CPUs only (taskset -c)")
    parser.add_argument("--display", default=":57")
    args = parser.parse_args()
    if not shutil.which("Xvfb"):
        sys.exit("start_time: Xvfb is missing (apt-get install xvfb)")
    commands = []
    for spec in args.games:
        path, *extra = spec.split(",")
        command = [os.path.abspath(path), "--windowed"] + extra
        commands.append((["taskset", "-c", args.cpus] if args.cpus else []) + command)
    xvfb = start_xvfb(args.display)
    env = dict(os.environ, DISPLAY=args.display, CUBEPRESS_START_LOG="1", ALSOFT_DRIVERS="null")
    env.pop("WAYLAND_DISPLAY", None)
    if args.threads:
        env["LP_NUM_THREADS"] = str(args.threads)
    kept = [tempfile.mkdtemp(prefix="cubepress-start-") for _ in commands] if args.warm else []
    try:
        for k, command in enumerate(commands):
            if kept and one_run(command, env, kept[k]) is None:
                sys.exit("start_time: the first run of %s never drew a level frame" % args.games[k])
        load_before = os.getloadavg()[0]
        walls = [[] for _ in commands]
        cpus = [[] for _ in commands]
        for i in range(args.runs):
            for k, command in enumerate(commands):
                home = kept[k] if kept else tempfile.mkdtemp(prefix="cubepress-start-")
                try:
                    result = one_run(command, env, home)
                finally:
                    if not kept:
                        shutil.rmtree(home, ignore_errors=True)
                if result is None:
                    sys.exit("start_time: run %d of %s never drew a level frame" % (i + 1, args.games[k]))
                walls[k].append(result[0])
                cpus[k].append(result[1])
                print("%s run %d: %.0f ms, CPU %.0f ms" % (args.games[k], i + 1, result[0], result[1]))
        print("%d %s starts each, load average %.0f, then %.0f" %
              (args.runs, "later" if kept else "first", load_before, os.getloadavg()[0]))
        for k in range(len(commands)):
            print("%s: median %.0f ms (%.0f to %.0f), CPU %.0f ms" %
                  (args.games[k], statistics.median(walls[k]), min(walls[k]), max(walls[k]),
                   statistics.median(cpus[k])))
    finally:
        for home in kept:
            shutil.rmtree(home, ignore_errors=True)
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
