#!/usr/bin/env python3
"""How much text the compiler reads for the project's own sources, and how many of them read a few
widely included headers (each of those is rebuilt when the header changes).

usage: bench/include_weight.py build/dev/compile_commands.json
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

WATCHED = ["nlohmann/json.hpp", "platform/tween/TweenManager.h", "platform/audio/AudioManager.h",
           "platform/physics/Physics.h", "platform/services/StoredDocument.h", "platform/Engine.h"]


def compiler_args(entry):
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a == "-o":
            skip = True
        elif a != "-c":
            out.append(a)
    return out


def measure(entry):
    args, folder = compiler_args(entry), entry["directory"]
    text = subprocess.run(args + ["-E", "-P"], cwd=folder, capture_output=True, check=True).stdout
    deps = subprocess.run(args + ["-M"], cwd=folder, capture_output=True, text=True, check=True).stdout
    return len(text), text.count(b"\n"), [w in deps for w in WATCHED]


def main():
    entries = json.load(open(sys.argv[1]))
    mine = [e for e in entries if "/src/" in e["file"] or "/tests/" in e["file"]]
    with concurrent.futures.ThreadPoolExecutor(min(4, os.cpu_count() or 1)) as pool:
        results = list(pool.map(measure, mine))
    print(f"translation units: {len(results)}")
    print(f"preprocessed: {sum(r[0] for r in results) / 1e6:.1f} MB, {sum(r[1] for r in results) / 1e6:.2f} M lines")
    for i, header in enumerate(WATCHED):
        print(f"  reading {header}: {sum(r[2][i] for r in results)}")


if __name__ == "__main__":
    main()
