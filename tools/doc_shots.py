#!/usr/bin/env python3
"""Takes the README's pictures (docs/*.png) with the headless game, driving it through the
console as a player would: each shot is a scene, a seed and the presses that lead to the view.
    python3 tools/doc_shots.py [BINARY] [NAME...]
BINARY defaults to build/release/metrodrive; NAMEs pick shots (Menu, Metro, MetroCab, ...).
Standard library only; a fresh data folder for every shot, so no saved progress leaks in.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOCS = os.path.join(ROOT, "docs")


class Game:
    """One headless run, answering a console line at a time."""

    def __init__(self, binary, scene, lang="en"):
        self.data = tempfile.mkdtemp(prefix="metrodrive-shots-")
        self.proc = subprocess.Popen(
            [binary, "--headless", "--scene", scene, "--data-dir", self.data, "--seed", "1",
             "--lang", lang, "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def __call__(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = json.loads(self.proc.stdout.readline())
        if not answer.get("ok"):
            raise RuntimeError("%s: %s" % (line, answer.get("error")))
        return answer

    def get(self, target, field):
        return self("get %s %s" % (target, field))["value"]

    def shot(self, name):
        self("screenshot " + json.dumps(os.path.join(DOCS, name + ".png")))
        print("docs/%s.png" % name, flush=True)

    def close(self):
        try:
            self("quit")
        finally:
            self.proc.wait()
            shutil.rmtree(self.data, ignore_errors=True)


GUIDE = "/Guide#StationGuide"


def start_metro(g):
    g("frames 2")
    g("click /Select/Start")
    g("frames 30")


def release_brake(g):
    if g.get("/HUD#Train", "isBreak"):
        g("call /HUD#Train Break")


def drive_to_mark(g, look_ahead=None):
    """Power until the next stop mark is near, then the brake, stopping on the mark. With
    `look_ahead`, returns as soon as the mark is that close (metres), still moving."""
    release_brake(g)
    if not g.get("/HUD#Train", "isAccel"):
        g("call /HUD#Train Acceleration")
    braking = False
    for _ in range(3000):
        g("frames 2")
        left = g.get(GUIDE, "distanceToMark")
        speed = abs(g.get("/Game#MakeGame", "carSpeed"))
        if look_ahead is not None and left < look_ahead:
            return
        # Braking from v (mph) takes about v * v / 15 metres on this line's trains.
        if not braking and left < 1 + speed * speed / 15:
            g("call /HUD#Train Acceleration")
            g("call /HUD#Train Break")
            braking = True
        if braking and speed < 0.05:
            if left < 2.5:
                return
            # Short of the mark: creep on.
            g("call /HUD#Train Break")
            g("call /HUD#Train Acceleration")
            braking = False
    raise RuntimeError("the train never reached the mark")


def open_doors_and_board(g, frames):
    g("call /HUD#Train ToggleDoors")
    g("frames %d" % frames)


def menu(g):
    g("frames 60")
    g.shot("Menu")


def chase_view(g):
    g("click /HUD/View")  # the drive opens in the cab


def metro(g):
    start_metro(g)
    chase_view(g)
    drive_to_mark(g)
    # The doors open; the taken passengers walk to them.
    open_doors_and_board(g, 40)
    g.shot("Metro")


def metro_cab(g):
    start_metro(g)
    drive_to_mark(g, look_ahead=52)
    g.shot("MetroCab")


def metro_station(g):
    start_metro(g)
    chase_view(g)
    drive_to_mark(g)
    open_doors_and_board(g, 200)
    g("call /HUD#Train ToggleDoors")
    g("frames 60")
    # Away from the platform, until the guide counts down to the next one.
    release_brake(g)
    g("call /HUD#Train Acceleration")
    while g.get(GUIDE, "distanceToMark") < 5:
        g("frames 10")
    drive_to_mark(g)
    g("frames 20")
    g.shot("MetroStation")


def metro_hint(g):
    start_metro(g)
    chase_view(g)
    g("frames 90")
    g.shot("MetroHint")


def metro_results(g):
    start_metro(g)
    g("set /Game#MakeGame fuel 0.06")
    release_brake(g)
    g("call /HUD#Train Acceleration")
    for _ in range(200):
        g("frames 30")
        if g("active /EndPanel")["active"]:
            break
    g("frames 60")
    g.shot("MetroResults")


def metro_rush(g):
    start_metro(g)
    chase_view(g)
    release_brake(g)
    g("call /HUD#Train Acceleration")
    g("frames 150")
    g.shot("MetroRush")


def city(g):
    g("frames 2")
    g("click /Select/SelectUI/Drive")
    g("frames 30")
    g("key down up")
    g("frames 150")
    g("key up up")
    g("frames 20")
    g.shot("City")


def city_garage(g):
    g("frames 2")
    g("click /Select/SelectUI/Right")  # the first car to buy
    g("frames 20")
    g.shot("CityGarage")


def turn_phone(g):
    start_metro(g)
    g("screen 720 1558")  # a phone held upright
    g("frames 50")
    g.shot("TurnPhone")


SHOTS = [("Menu", "Menu", menu), ("Metro", "Metro", metro), ("MetroCab", "Metro", metro_cab),
         ("MetroStation", "Metro", metro_station), ("MetroHint", "Metro", metro_hint),
         ("MetroResults", "Metro", metro_results), ("MetroRush", "Metro Rush", metro_rush),
         ("City", "City", city), ("CityGarage", "City", city_garage),
         ("TurnPhone", "Metro", turn_phone)]


def main():
    args = sys.argv[1:]
    binary = os.path.join(ROOT, "build", "release", "metrodrive")
    if args and os.path.sep in args[0]:
        binary = args.pop(0)
    for name, scene, take in SHOTS:
        if args and name not in args:
            continue
        g = Game(binary, scene)
        try:
            take(g)
        finally:
            g.close()


if __name__ == "__main__":
    main()
