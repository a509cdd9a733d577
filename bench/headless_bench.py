#!/usr/bin/env python3
"""The headless Metro's own figures: start-up to the first answered console command, frames per
second while the train drives, and the resident memory while it does.

    python3 bench/headless_bench.py [BINARY] [--runs N] [--core C]

BINARY defaults to build/release/metrodrive. Each run starts the game on a fresh data folder,
pinned to one core (taskset), answers "frames 1" (the start-up), opens the drive, releases the
brake, powers away, runs 600 frames to get going and then times 3,000 more. The resident set is
read from /proc while the train runs, after those frames (the steady figure) and at the end.
Medians and the spread of the runs are printed.
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def resident_mb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def one_run(binary, core):
    data = tempfile.mkdtemp(prefix="headless-bench-")
    start = time.perf_counter()
    game = subprocess.Popen(["taskset", "-c", str(core), binary, "--headless", "--scene", "Metro",
                             "--data-dir", data, "--seed", "1", "--script", "-"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def ask(line):
        game.stdin.write(line + "\n")
        game.stdin.flush()
        answer = game.stdout.readline()
        if '"ok":true' not in answer:
            raise RuntimeError("%s: %s" % (line, answer.strip()))

    ask("frames 1")
    startup_ms = (time.perf_counter() - start) * 1000
    for line in ("click /Select/Start", "click /HUD/Cab/Brake", "click /HUD/Cab/Accel",
                 "frames 600"):
        ask(line)
    steady = resident_mb(game.pid)
    timed = time.perf_counter()
    ask("frames 3000")
    fps = 3000 / (time.perf_counter() - timed)
    end = resident_mb(game.pid)
    ask("quit")
    game.wait()
    return startup_ms, fps, steady, end


def summary(name, values, unit, digits=1):
    return "%-28s median %s %s [%s..%s]" % (name, round(statistics.median(values), digits), unit,
                                            round(min(values), digits), round(max(values), digits))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?",
                        default=os.path.join(ROOT, "build", "release", "metrodrive"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--core", type=int, default=0)
    args = parser.parse_args()
    runs = [one_run(args.binary, args.core) for _ in range(args.runs)]
    print(summary("start-up to first answer", [r[0] for r in runs], "ms"))
    print(summary("frames per second driving", [r[1] for r in runs], "fps", 0))
    print(summary("resident after 600 frames", [r[2] for r in runs], "MB"))
    print(summary("resident after 3,600 frames", [r[3] for r in runs], "MB"))


if __name__ == "__main__":
    main()
