#!/usr/bin/env python3
"""The Metro as it looked before the models and shadows, against the Metro as it looks now: the
same view (behind the train at its first station, after Start), 1280x720, 4x MSAA, drawn by each
game's own renderer on this machine's OpenGL, timed alternately in one run.

    python3 bench/look_old_build.py [--commit C] [--runs N] [--frames F] [--cores LIST] [--shots DIR]

The old game is the tree at COMMIT (by default the last one whose Metro was boxes on a plane),
unpacked under build/look-old with `git archive` and built with its own bench preset; both builds
get bench/look_frame.cpp, which times one view (the old tree's CMakeLists gains one line that
links the console into it). Each run draws the old view, today's view with
shadows (the default) and today's view from the cab, in turn, so both see the same machine load.
Medians and spreads of the runs are printed, with today's over the old. --cores pins every run
(taskset); set LP_NUM_THREADS to fix llvmpipe's rasterizer threads. --shots writes each view's
picture to DIR, to see that the views match.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OLD_COMMIT = "630f7c5984268940e7808468942c182b2eccf9aa"  # the Metro of boxes, before the models


def build(source, label):
    """Configures and builds look_frame with the tree's bench preset; returns the binary."""
    env = dict(os.environ)
    for quiet in (["cmake", "--preset", "bench"],
                  ["cmake", "--build", "--preset", "bench", "--target", "look_frame"]):
        done = subprocess.run(quiet, cwd=source, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            sys.exit("%s build failed:\n%s" % (label, done.stdout[-4000:]))
    return os.path.join(source, "build", "bench", "look_frame")


def unpack_old(commit):
    """The old tree under build/look-old/COMMIT, with today's look_frame.cpp in its bench/."""
    source = os.path.join(ROOT, "build", "look-old", commit[:12])
    if not os.path.isdir(os.path.join(source, "engine")):
        os.makedirs(source, exist_ok=True)
        archive = subprocess.run(["git", "-C", ROOT, "archive", commit], stdout=subprocess.PIPE,
                                 check=True)
        subprocess.run(["tar", "-x", "-C", source], input=archive.stdout, check=True)
    shutil.copy(os.path.join(ROOT, "bench", "look_frame.cpp"), os.path.join(source, "bench"))
    # Its benchmarks linked no console; look_frame opens the drive through it, as here.
    cmake = os.path.join(source, "CMakeLists.txt")
    with open(cmake) as f:
        text = f.read()
    link = "target_sources(look_frame PRIVATE ${APP_LIBRARY_SOURCES})"
    if link not in text:
        with open(cmake, "a") as f:
            f.write("\nif(METRODRIVE_BENCH)\n  %s\nendif()\n" % link)
    return source


def time_view(binary, source, scene, train_view, frames, cores, shot):
    command = [binary, os.path.join(source, "assets", "scenes", scene), "click /Select/Start",
               str(train_view), str(frames)]
    if shot:
        command.append(shot)
    if cores:
        command = ["taskset", "-c", cores] + command
    done = subprocess.run(command, cwd=source, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True)
    if done.returncode != 0:
        sys.exit("%s: %s" % (" ".join(command), done.stderr.strip()))
    words = done.stdout.split()
    return float(words[words.index("frame_ms") + 1]), float(words[words.index("cpu_ms") + 1])


def spread(values):
    return "%.1f [%.1f..%.1f]" % (statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--commit", default=OLD_COMMIT)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--frames", type=int, default=200)
    parser.add_argument("--cores", default="")
    parser.add_argument("--shots", default="")
    args = parser.parse_args()

    old_source = unpack_old(args.commit)
    old = build(old_source, "the old tree")
    new = build(ROOT, "this tree")
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    # (label, binary, tree, scene, train view kept: -1 none, 1 behind, 0 the cab)
    views = [("Metro before the models", old, old_source, "Metro.json", -1),
             ("Metro now, behind, shadows", new, ROOT, "Metro.json", 1),
             ("Metro now, cab, shadows", new, ROOT, "Metro.json", 0)]
    frame = {v[0]: [] for v in views}
    cpu = {v[0]: [] for v in views}
    for run in range(args.runs):
        for index, (label, binary, source, scene, train_view) in enumerate(views):
            shot = (os.path.join(args.shots, "look%d.png" % index)
                    if args.shots and run == 0 else "")
            f, c = time_view(binary, source, scene, train_view, args.frames, args.cores, shot)
            frame[label].append(f)
            cpu[label].append(c)
    base = views[0][0]
    print("%-30s %22s %22s %10s" % ("view", "frame ms", "cpu ms", "x before"))
    for label, *_ in views:
        ratio = statistics.median(frame[label]) / statistics.median(frame[base])
        print("%-30s %22s %22s %9.2fx" % (label, spread(frame[label]), spread(cpu[label]), ratio))
    print("medians [fastest..slowest] of %d runs, %d frames each; old tree %s" %
          (args.runs, args.frames, args.commit[:12]))


if __name__ == "__main__":
    main()
