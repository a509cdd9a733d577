#!/usr/bin/env python3
"""Writes the two subway scenes, assets/scenes/Metro.json and "Metro Rush.json", from one
description of the line, plus the passengers' two extra looks (assets/sprites/Metro*.png).

Standard library only and deterministic, so running it again gives the same files:
    python3 tools/gen_metro.py [ROOT]

The line is a closed loop shaped like a rounded rectangle. The train runs round it with the
outside of the loop on its right, so platforms stand on the right of the track. Distances along
the line ("s") are metres from the start of the east side, in the running direction.
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_assets import write_png  # noqa: E402  (one PNG writer for every generator)
from string_keys import key_of  # noqa: E402
from gen_scenes import focus_navigator, music, settings_panel  # noqa: E402  (the same in every scene)

# --- the line ------------------------------------------------------------------------------------

HALF_X = 130  # the loop's half-width (x) and half-length (z), metres, to the track's centre line
HALF_Z = 220
CORNER = 80  # corner radius

PLATFORM_LENGTH = 60
PLATFORM_WIDTH = 5
PLATFORM_HEIGHT = 1.1
PLATFORM_OFFSET = 4.6  # platform centre, right of the track's centre line

# Station name, the side whose middle it stands at, whether a fuel can waits there.
STATIONS = [
    ("Riverside", "east", True),
    ("Market", "north", False),
    ("Old Town", "west", True),
    ("Central", "south", False),
]

# Tunnels as (name, first s, last s); a station inside one is an underground station.
TUNNELS = [
    ("Hill Tunnel", 520.0, 700.0),
    ("Central Tunnel", 1010.0, 1170.0),
]

# The trains of the carousel: name, body material, top speed (mph), lock.
#   None: always open; ("Simple",): a rewarded video opens it; ("Shop",): bought.
# The locked ones are stored as lockitem_2, lockitem_3, ... in this order, in both drives (one
# purchase opens a train for both); players' saves hold those keys, so the order stays.
TRAINS = [
    ("Red Arrow", "MetroTrainRed", 30, None),
    ("Blue Line", "TrainBlue", 34, ("Simple",)),
    ("Green Express", "MetroTrainGreen", 38, ("Shop",)),
    ("Gold Comet", "MetroTrainGold", 45, ("Shop",)),
]

PASSENGER_SPOTS = [-10.5, -3.5, 3.5, 10.5]  # along the platform, from its centre

# The wallet's reward multiplier by train; the carousel's captions show them too.
REWARD_MULTIPLIERS = [1, 1.25, 1.25, 2, 3, 4, 5]

# Each mode keeps its own record: a passenger count is no distance.
RECORD_KEYS = {"Metro": "BestScore", "Metro Rush": "BestScore_MetroRush"}

# The two drive modes.
MODES = {
    "Metro": {
        "countdown": False,
        "fuel": 1.0,
        "factor": 0.0004,  # of a tank per distance unit (mph x s): 2500 units, 1.1 km a tank
        "jerrycan": 0.3,
        "itemChance": 60,
        "fuelCans": True,
    },
    "Metro Rush": {
        "countdown": True,
        "fuel": 1.0,
        "factor": 0.0,
        "jerrycan": 0.0,
        "timeToGameOver": 180,
        "itemChance": 75,
        "fuelCans": False,
    },
}
MODE_LINES = {
    "Metro": "Drive until the tank is empty. Stop at the platforms and open the doors.",
    "Metro Rush": "Three minutes: board as many passengers as you can.",
}

# The clips and images the scenes name, by their part in the game.
SOUNDS = {"lever": "Lever", "horn": "Horn", "doorOpen": "Door", "doorClose": "Door",
          "pickUp": "Pickup", "success": "Success", "deny": "Deny", "engine": "Engine"}
SPRITES = {"leverOn": "LeverOn", "leverOff": "LeverOff", "brakeOn": "BrakeOn",
           "doorsClosed": "DoorClosed",
           "doorsOpen": "DoorOpen", "button": "Button", "wide": "ButtonWide", "panel": "Panel",
           "fuel": "Fuel", "left": "ArrowLeft", "right": "ArrowRight", "horn": "Horn",
           "advert": "Advert", "coin": "Coin", "padlock": "Padlock", "video": "Video",
           "dial": "Dial", "needle": "Needle", "rounded": "Rounded", "pause": "Pause",
           "soundOn": "SoundOn", "turnArrow": "TurnArrow", "phoneUpright": "PhoneUpright",
           "passengers": ["Passenger", "MetroPassengerGreen", "MetroPassengerRed"]}


def sound(role):
    return "sound:" + SOUNDS[role]


def sprite(role):
    return "sprite:" + SPRITES[role]


# Where the driver stops: the train's front (half its 14 m ahead of its centre) at the mark leaves
# the whole train along the platform, its middle at the platform's middle.
TRAIN_FRONT = 7
# The driver's eye: Body/Cab/CabView of every train model (tools/models/trainkit.py).
CAB_VIEW = [0, 2.45, TRAIN_FRONT - 1.2]
STOP_MARK_ALONG = TRAIN_FRONT  # metres from the platform's middle, in the running direction


def clip_name(station):
    """The clip of a station's announcement: "Announce_OldTown", "Announce_OldTown_ru"."""
    return "Announce_" + station.replace(" ", "")


# Every text the HUD and the end panel add for the drive's feedback, in one place.
FEEDBACK_TEXTS = {
    "view": "View: Cab",
    "aboard": "0 aboard \u00b7 0 coins",
    "newRecord": "New record!",
}

START_BEFORE_FIRST_STATION = 60  # metres from the train's centre to the first platform's

SHOWROOM = (0.0, 0.0, 1600.0)  # far from the line; the carousel's trains turn here

DAY_FOG = (0.72, 0.8, 0.9, 1)  # the open air's fog colour, also the cameras' background
DAY_FOG_DENSITY = 0.0025

# The layout keeps the advert banner's strip free while a banner shows (the UI's safe area), so
# the bottom edge needs only a margin.
BOTTOM = 10
FULL = [1280, 720]  # a container of the reference size takes the whole screen

# --- geometry -----------------------------------------------------------------------------------


def r3(v):
    return [round(float(c), 3) for c in v]


class Loop:
    """The line's centre: straights and quarter circles, starting at the south end of the east
    side, heading north (+z)."""

    def __init__(self, hx, hz, radius):
        self.parts = []
        sx, sz = hx - radius, hz - radius  # half-lengths of the straights
        # (kind, length, start point or arc centre, start heading in degrees of yaw)
        self.parts.append(("line", 2 * sz, (hx, -sz), 0.0))
        self.parts.append(("arc", math.pi * radius / 2, (sx, sz), 0.0))
        self.parts.append(("line", 2 * sx, (sx, hz), -90.0))
        self.parts.append(("arc", math.pi * radius / 2, (-sx, sz), -90.0))
        self.parts.append(("line", 2 * sz, (-hx, sz), 180.0))
        self.parts.append(("arc", math.pi * radius / 2, (-sx, -sz), 180.0))
        self.parts.append(("line", 2 * sx, (-sx, -hz), 90.0))
        self.parts.append(("arc", math.pi * radius / 2, (sx, -sz), 90.0))
        self.radius = radius
        self.length = sum(p[1] for p in self.parts)
        self.side_middle = {
            "east": self.parts[0][1] / 2,
            "north": sum(p[1] for p in self.parts[:2]) + self.parts[2][1] / 2,
            "west": sum(p[1] for p in self.parts[:4]) + self.parts[4][1] / 2,
            "south": sum(p[1] for p in self.parts[:6]) + self.parts[6][1] / 2,
        }

    def at(self, s):
        """(x, z) and yaw in degrees (0 is +z, 90 is +x) at distance s."""
        s %= self.length
        for kind, length, anchor, yaw in self.parts:
            if s <= length:
                break
            s -= length
        if kind == "line":
            a = math.radians(yaw)
            return (anchor[0] + math.sin(a) * s, anchor[1] + math.cos(a) * s), yaw
        # A left-hand quarter turn: the heading turns from yaw to yaw - 90.
        turn = s / self.radius
        a0 = math.radians(yaw)
        # The centre lies to the left of the heading; the point sits at its right.
        right0 = (math.cos(a0), -math.sin(a0))
        ang = math.atan2(right0[1], right0[0]) + turn
        p = (anchor[0] + self.radius * math.cos(ang), anchor[1] + self.radius * math.sin(ang))
        return p, yaw - math.degrees(turn)

    def frame(self, s, right=0.0, height=0.0):
        """A world position `right` metres to the right of the line at s, and the line's yaw."""
        (x, z), yaw = self.at(s)
        a = math.radians(yaw)
        rx, rz = math.cos(a), -math.sin(a)
        return [x + rx * right, height, z + rz * right], yaw


LOOP = Loop(HALF_X, HALF_Z, CORNER)


def station_s(side):
    return LOOP.side_middle[side]


# --- scene building helpers ---------------------------------------------------------------------


def obj(name, components=None, children=None, position=None, rotation=None, scale=None,
        tag=None, active=None, model=None):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = r3(position)
    if rotation is not None:
        o["rotation"] = r3(rotation)
    if scale is not None:
        o["scale"] = r3(scale)
    if components:
        o["components"] = components
    if model:
        o["model"] = "model:" + model
    if children:
        o["children"] = children
    return o


def comp(kind, **fields):
    c = {"type": kind}
    c.update(fields)
    return c


def box(name, position, size, material, rotation=None, mesh=0, shadows=True):
    renderer = comp("MeshRenderer", mesh=mesh, material="material:" + material)
    if not shadows:
        renderer["castShadows"] = False  # flat on the ground: it shadows nothing
    return obj(name, [renderer], position=position, rotation=rotation, scale=size)


def rect(anchor, offset, size, pivot=None, safe_area=True):
    c = comp("RectTransform", anchor=list(anchor), offset=list(offset), size=list(size))
    if pivot is not None:
        c["pivot"] = list(pivot)
    if list(size) == FULL:
        c["fill"] = True
    if not safe_area:
        c["safeArea"] = False
    return c


def label(name, anchor, offset, size, text="", font=24, color=(1, 1, 1, 1), align=4,
          active=None):
    keyed = {"key": key_of(text)} if key_of(text) else {}
    return obj(name, [rect(anchor, offset, size),
                      comp("Label", text=text, **keyed, fontSize=font, color=list(color),
                           alignment=align)], active=active)


def binding(target, op):
    return {"target": target, "op": op}


def button(name, anchor, offset, size, caption, bindings, image="button",
           color=(1, 1, 1, 1), font=24, caption_color=(0.05, 0.05, 0.1, 1), extra=None,
           children=None):
    comps = [rect(anchor, offset, size), comp("Sprite", sprite=sprite(image), color=list(color))]
    comps += extra or []
    comps.append(comp("Button", onClick=bindings))
    kids = []
    if caption:
        kids.append(label("Caption", (0.5, 0.5), (0, 0), size, caption, font, caption_color))
    kids += children or []
    return obj(name, comps, kids)


# Text straight over the moving world gets a soft drop shadow so it reads over sky and buildings
# alike; captions on button faces and text inside panels have their own backing.
TEXT_SHADOW = [0, 0, 0, 0.6]
FUEL_FILL = [0.3, 0.8, 0.35, 0.95]  # a full tank's green; the HUD reddens it while low


def shadowed(o):
    """Gives every label of `o` and its children a drop shadow, except button captions and
    whatever lies inside a panel."""
    comps = o.get("components", [])
    if any(c["type"] == "Sprite" and c.get("sprite") == sprite("panel") for c in comps):
        return o
    if o["name"] != "Caption":
        for c in comps:
            if c["type"] == "Label":
                c["shadow"] = list(TEXT_SHADOW)
    for child in o.get("children", []):
        shadowed(child)
    return o


def icon(name, anchor, offset, size, image, color=(1, 1, 1, 1)):
    return obj(name, [rect(anchor, offset, size), comp("Sprite", sprite=sprite(image),
                                                       color=list(color), preserveAspect=True)])


def panel(name, anchor, offset, size, children, active=None, color=(1, 1, 1, 0.92), extra=None):
    return obj(name, [rect(anchor, offset, size),
                      comp("Sprite", sprite=sprite("panel"), color=list(color))] + (extra or []),
               children, active=active)


# --- the world -----------------------------------------------------------------------------------


def track_objects():
    """Ballast and two rails per short piece of line."""
    pieces = []
    step = 10.0
    n = int(math.ceil(LOOP.length / step))
    step = LOOP.length / n
    for i in range(n):
        a, _ = LOOP.frame(i * step)
        b, _ = LOOP.frame((i + 1) * step)
        mid = [(a[0] + b[0]) / 2, 0, (a[2] + b[2]) / 2]
        yaw = math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))
        length = math.hypot(b[0] - a[0], b[2] - a[2]) + 0.3
        # The model is ten metres long; each copy is stretched to close its piece's gap.
        pieces.append(obj(str(i), position=mid, rotation=[0, yaw, 0],
                          scale=[1, 1, length / 10.0], model="track"))
    return obj("Track", children=pieces)


def circuit_objects():
    """The waypoints the train's progress tracker follows: the line's centre every 20 m."""
    n = int(round(LOOP.length / 20.0))
    points = []
    for i in range(n):
        p, _ = LOOP.frame(i * LOOP.length / n)
        points.append(obj(str(i), position=p))
    return obj("Circuit", [comp("WaypointCircuit")], points)


def station_objects(mode):
    stations = []
    for name, side, fuel in STATIONS:
        s = station_s(side)
        centre, yaw = LOOP.frame(s)
        base = "/World/Stations/" + name
        # Everything below is placed in the station's own frame: x right of the track, z along
        # the running direction, origin on the track's centre line at the platform's middle.
        spots = []
        spawn_refs = []
        for k, along in enumerate(PASSENGER_SPOTS):
            spot = "Spot" + str(k)
            person = "person_" + "abcd"[(k + len(stations)) % 4]
            path = base + "/" + spot
            passenger = obj("Passenger", [
                comp("BoxCollider", isTrigger=True, center=[-PLATFORM_OFFSET, 0.5, 0],
                     size=[4, 3, 16]),
                comp("PickUpItem", variants=["sprite:" + n for n in SPRITES["passengers"]],
                     renderer=path + "/Passenger/Look#SpriteRenderer",
                     ItemSpawn=path + "#PickUpItemsSpawn", tagForFuel="Fuel",
                     tagForPickUpItems="Passenger", speed=0.5, isBillBoard=True),
            ], [
                # The sprite stays the item's look for the game; a low-poly person shows it.
                obj("Look", [comp("SpriteRenderer", enabled=False,
                                  sprite="sprite:" + SPRITES["passengers"][0], size=[1.1, 1.8])],
                    position=[0, 0.9, 0]),
                obj("Person", rotation=[0, -90, 0], model=person + "_standing"),
            ], position=[PLATFORM_OFFSET, PLATFORM_HEIGHT, along], tag="Passenger")
            # Once taken, a walker of the same look goes to the nearest open door.
            walker = obj("Walker", active=False, model=person)
            spots.append(obj(spot, [comp("PickUpItemsSpawn", itemModel=path + "/Passenger",
                                          manualSpawner=True),
                                    comp("BoardingWalk", item=path + "/Passenger",
                                         walker=path + "/Walker", train="/Train")],
                             [passenger, walker]))
            spawn_refs.append(path + "#PickUpItemsSpawn")
        if fuel and mode["fuelCans"]:
            path = base + "/FuelPoint"
            can = obj("FuelCan", [
                # A sphere, since the can spins: it reaches the track whichever way it faces.
                comp("SphereCollider", isTrigger=True, radius=8),
                comp("PickUpItem", variants=[sprite("fuel")],
                     renderer=path + "/FuelCan/Look#SpriteRenderer",
                     ItemSpawn=path + "#PickUpItemsSpawn", tagForFuel="Fuel",
                     tagForPickUpItems="Passenger", speed=0.5, isRotate=True, isMoved=True),
            ], [obj("Look", [comp("SpriteRenderer", enabled=False, sprite=sprite("fuel"),
                                  size=[1, 1])]),
                obj("Can", position=[0, -0.5, 0], scale=[1.8, 1.8, 1.8], model="fuel_can")],
                position=[PLATFORM_OFFSET - 1.2, 1.3, 0], tag="Fuel")
            spots.append(obj("FuelPoint", [comp("PickUpItemsSpawn", itemModel=path + "/FuelCan",
                                                 manualSpawner=False, timeToRespawn=45)], [can]))
        # The passengers of a stop are drawn afresh each time the train pulls in.
        zone = obj("Arrivals", [
            comp("BoxCollider", isTrigger=True, center=[2, 2, 0], size=[14, 4, 100]),
            comp("PassengersGenerator", spawnPoints=spawn_refs, itemChance=mode["itemChance"]),
        ], position=[0, 0, -40])
        # Platform, canopy, benches, stairs and the name signs: the station's own model
        # (tools/models/station_*.py), laid out in this same frame.
        # The signs read in the player's language.
        platform = [obj("Look", [comp("StationSigns")], model=station_model(name))]
        # The stop mark: where the train's front stands when the train is at the platform. Its
        # line and post are in the station's model.
        platform.append(obj("StopMark", children=[
            obj("Board", [comp("SpriteRenderer", sprite="sprite:StopBoard", size=[0.9, 0.9])],
                position=[PLATFORM_OFFSET - 1.5, PLATFORM_HEIGHT + 2.6, 0]),
        ], position=[0, 0, STOP_MARK_ALONG]))
        stations.append(obj(name, children=platform + [zone] + spots, position=centre,
                            rotation=[0, yaw, 0]))
    return obj("Stations", children=stations)


def station_model(name):
    return "station_" + name.lower().replace(" ", "_")


def guide_objects():
    """The station guide: next station, distance to its mark, the stop line, announcements."""
    names = [name for name, _, _ in STATIONS]
    return obj("Guide", [comp(
        "StationGuide", circuit="/World/Circuit#WaypointCircuit", train="/Train",
        frontOffset=TRAIN_FRONT, platformReach=PLATFORM_LENGTH / 2 - TRAIN_FRONT,
        markTolerance=MARK_TOLERANCE, announceDistance=250,
        stopMarks=["/World/Stations/" + n + "/StopMark" for n in names],
        announcements=["sound:" + clip_name(n) for n in names],
        announcementsRu=["sound:" + clip_name(n) + "_ru" for n in names],
        announceSource="/Audio/OneShots#SoundSource",
        nextLabel="/HUD/Next#Label", stopLabel="/HUD/StopLine#Label",
        atMarkSound=sound("success"))])


# What lights up under ground: the tunnel lamp and the train's headlights.
UNDERGROUND_LIGHTS = ["/World/TunnelLight", "/Train/Target/Headlight"]


def tunnel_objects():
    tunnels = []
    for name, first, last in TUNNELS:
        pieces = []
        wide = any(first < station_s(side) < last for _, side, _ in STATIONS)
        right_wall = PLATFORM_OFFSET + PLATFORM_WIDTH / 2 + 1.2 if wide else 4.2
        step = 10.0
        n = int(math.ceil((last - first) / step))
        step = (last - first) / n
        for i in range(n):
            a, _ = LOOP.frame(first + i * step)
            b, _ = LOOP.frame(first + (i + 1) * step)
            mid = [(a[0] + b[0]) / 2, 0, (a[2] + b[2]) / 2]
            yaw = math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))
            length = math.hypot(b[0] - a[0], b[2] - a[2]) + 0.6
            # Walls, roof, cables and a lamp: ten metres of tools/models/tunnel.py, stretched.
            pieces.append(obj(str(i), position=mid, rotation=[0, yaw, 0],
                              scale=[1, 1, length / 10.6],
                              model="tunnel_station" if wide else "tunnel"))
        entry, entry_yaw = LOOP.frame(first)
        exit_, exit_yaw = LOOP.frame(last)
        inside, inside_yaw = LOOP.frame(first + 12)
        after, after_yaw = LOOP.frame(last + 8)
        zones = [
            # Going underground: the tunnel lamp instead of the sun, and the city hidden.
            obj("Portal In", [
                comp("BoxCollider", isTrigger=True, center=[0, 2, 0], size=[10, 4, 3]),
                comp("SubwayTrigger", activeState=True, subwayObjects=UNDERGROUND_LIGHTS,
                     deactivateObjects=["/World/Sun", "/World/City/Buildings"]),
            ], position=entry, rotation=[0, entry_yaw, 0]),
            obj("Portal Out", [
                comp("BoxCollider", isTrigger=True, center=[0, 2, 0], size=[10, 4, 3]),
                comp("SubwayTrigger", activeState=False, subwayObjects=UNDERGROUND_LIGHTS,
                     deactivateObjects=["/World/Sun", "/World/City/Buildings"]),
            ], position=exit_, rotation=[0, exit_yaw, 0]),
            obj("Dark", [
                comp("BoxCollider", isTrigger=True, center=[0, 2, 0], size=[10, 4, 6]),
                comp("MeshRenderer", mesh=0, material="material:Zone"),
                comp("FogTrigger", fogColor=[0.05, 0.05, 0.065, 1], targetDensity=0.022,
                     changeTimeSpeed=1.5),
            ], position=inside, rotation=[0, inside_yaw, 0]),
            obj("Daylight", [
                comp("BoxCollider", isTrigger=True, center=[0, 2, 0], size=[10, 4, 6]),
                comp("MeshRenderer", mesh=0, material="material:Zone"),
                comp("FogTrigger", fogColor=list(DAY_FOG), targetDensity=DAY_FOG_DENSITY,
                     changeTimeSpeed=1.0),
            ], position=after, rotation=[0, after_yaw, 0]),
            box("Face In", [entry[0], 8.5, entry[2]], [right_wall + 12, 3, 1.5], "MetroPortal",
                rotation=[0, entry_yaw, 0]),
            box("Face Out", [exit_[0], 8.5, exit_[2]], [right_wall + 12, 3, 1.5], "MetroPortal",
                rotation=[0, exit_yaw, 0]),
        ]
        tunnels.append(obj(name, children=[obj("Shell", children=pieces)] + zones))
    return obj("Tunnels", children=tunnels)


def rounded_rect_points(hx, hz, radius, count):
    loop = Loop(hx, hz, radius)
    return [loop.frame(i * loop.length / count) for i in range(count)], loop


def street_objects():
    """Two street loops, one round the outside of the line and one inside it, with their
    traffic routes; neither crosses the track."""
    streets = []
    loops = [("Ring Road", 185, 275, 45, 36, 3), ("Inner Road", 70, 150, 30, 24, 2)]
    for name, hx, hz, radius, count, cars in loops:
        base = "/World/City/Streets/" + name
        points, loop = rounded_rect_points(hx, hz, radius, count)
        waypoints = []
        for i, (p, _) in enumerate(points):
            waypoints.append(obj(str(i), [comp("MeshRenderer", mesh=3,
                                                material="material:Lamp"),
                                           comp("Waypoint")], position=[p[0], 0.5, p[2]]))
        spawns = []
        for k in range(3):
            p, yaw = loop.frame(k * loop.length / 3)
            spawns.append(obj(str(k), position=[p[0], 0.15, p[2]], rotation=[0, yaw, 0]))
        road = []
        step = loop.length / (count * 2)
        for i in range(count * 2):
            a, _ = loop.frame(i * step)
            b, _ = loop.frame((i + 1) * step)
            mid = [(a[0] + b[0]) / 2, 0.01, (a[2] + b[2]) / 2]
            yaw = math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))
            road.append(box(str(i), mid, [9, 0.02, math.hypot(b[0] - a[0], b[2] - a[2]) + 0.8],
                            "Asphalt", rotation=[0, yaw, 0], shadows=False))
        streets.append(obj(name, [
            comp("WaypointCircuit", waypoints=[base + "/Points/" + str(i)
                                               for i in range(count)]),
            comp("WaypointRoute", spawnPoints=[base + "/Spawns/" + str(k) for k in range(3)],
                 itemPerRoute=cars, itemSpawnDelay=6),
        ], [obj("Points", children=waypoints), obj("Spawns", children=spawns),
            obj("Asphalt", children=road)]))
    return obj("Streets", children=streets), ["/World/City/Streets/" + loop[0] +
                                              "#WaypointCircuit" for loop in loops]


def building_objects():
    rng = random.Random(11)
    materials = ["BuildingA", "BuildingB", "BuildingC", "BuildingD"]
    blocks = []

    # The facades of tools/models/buildings.py: footprint (x, z) and height, metres.
    models = [("building_a", 18, 14, 12.8), ("building_b", 15, 15, 22.4),
              ("building_c", 22, 16, 9.6), ("building_d", 14, 14, 35.2)]

    def add(x, z, w, d):
        h = rng.choice([8, 12, 16, 22, 30, 40])
        rng.choice(materials)  # keeps the seeded layout as it was
        name, mx, mz, mh = sorted(models, key=lambda m: abs(m[3] - h))[len(blocks) % 2]
        blocks.append(obj(str(len(blocks)), position=[x, 0, z], scale=[w / mx, h / mh, d / mz],
                          model=name))

    # Outside the ring road, both long sides and both ends.
    for z in range(-240, 260, 40):
        add(215 + rng.uniform(0, 8), z + rng.uniform(-4, 4), rng.uniform(14, 22),
            rng.uniform(18, 30))
        add(-215 - rng.uniform(0, 8), z + rng.uniform(-4, 4), rng.uniform(14, 22),
            rng.uniform(18, 30))
    for x in range(-160, 180, 40):
        add(x + rng.uniform(-4, 4), 305 + rng.uniform(0, 8), rng.uniform(18, 30),
            rng.uniform(14, 22))
        add(x + rng.uniform(-4, 4), -305 - rng.uniform(0, 8), rng.uniform(18, 30),
            rng.uniform(14, 22))
    # The blocks inside the inner road.
    for x in (-30, 30):
        for z in range(-110, 130, 45):
            add(x + rng.uniform(-3, 3), z, rng.uniform(20, 30), rng.uniform(24, 34))
    return obj("Buildings", children=blocks)


# The model of each train of the carousel (tools/models/train_*.py), by its body material.
TRAIN_MODELS = {
    "MetroTrainRed": "train_red_arrow",
    "TrainBlue": "train_blue_line",
    "MetroTrainGreen": "train_green_express",
    "MetroTrainGold": "train_gold_comet",
}


def train_model(name, material, active):
    """A train on the carDummy's frame: its model's Body (doors, cab with CabView, windscreen)
    and two bogies with their wheels, over the collider's box."""
    return obj(name, active=active, model=TRAIN_MODELS[material])


def world_objects(mode, routes_holder):
    """The drive's world, shown by the drive controller when a drive opens, and the train.

    The train stands outside the world so that it exists from the load: its vehicle controller
    takes the train tuning at creation, before the drive controller sets the chosen train's top
    speed on it."""
    # The first drive pulls into the first station.
    start, start_yaw = LOOP.frame(station_s(STATIONS[0][1]) - START_BEFORE_FIRST_STATION)
    start[1] = 0.1
    streets, routes = street_objects()
    routes_holder.extend(routes)
    train = obj("Train", [
        comp("Rigidbody", mass=20000),
        comp("BoxCollider", center=[0, 1.9, 0], size=[2.8, 2.6, 14]),
        comp("CarController", preset=1),
        comp("WaypointProgressTracker", circuit="/World/Circuit#WaypointCircuit",
             target="/Train/Target", lookAheadDistance=8, lookAheadPerSpeed=0.3),
        # A train does not wander across its track, and a near target keeps the long train on
        # its rails in the curves.
        comp("CarAIControl", m_CautiousMaxDistance=6, m_SteerSensitivity=0.1,
             m_LateralWanderDistance=0, m_AccelWanderAmount=0.05, m_Driving=True,
             m_Target="/Train/Target", canDrive=False, handBrake=True),
        # The models' doors and levers follow the cab's, their wheels the speed.
        comp("TrainDoors"),
        comp("CabLevers"),
        comp("VehicleWheels", wheelRadius=0.36, steerFrontWheels=False),
    ], [obj("Target", children=[
        # The headlights' pool on the track ahead, lit in the tunnels only (daylight drowns it).
        # It rides on the tracker's target, which lies on the line and turns with it, so the
        # pool stays on the rails in the curves.
        obj("Headlight", [comp("MeshRenderer", mesh=1, material="material:Headlight",
                               castShadows=False)],
            position=[0, 0.37, 5], scale=[0.4, 1, 2.0], active=False)])] + [
        train_model("Model" + str(i), t[1], False) for i, t in enumerate(TRAINS)] + [
        obj("CameraHD", [comp("Camera", fieldOfView=60, farClipPlane=900, depth=2,
                              backgroundColor=list(DAY_FOG))],
            position=[0, 4.6, -15], rotation=[10, 0, 0], tag="MainCamera", active=False),
        obj("CameraTablet", [comp("Camera", fieldOfView=70, farClipPlane=900, depth=2,
                                  backgroundColor=list(DAY_FOG))],
            position=[0, 5.2, -18], rotation=[11, 0, 0], tag="MainCamera", active=False),
        # The driver's seat, just behind the windscreen; it outranks the chase cameras while
        # its camera is enabled (the cab view).
        obj("CabCamera", [comp("Camera", fieldOfView=65, nearClipPlane=0.1, farClipPlane=900,
                               depth=3, backgroundColor=list(DAY_FOG))],
            position=CAB_VIEW, rotation=[3, 0, 0], tag="MainCamera"),
    ], position=start, rotation=[0, start_yaw, 0], tag="Player")
    ground = [
        obj("Ground", [comp("BoxCollider", size=[2400, 1, 2400])], position=[0, -0.5, 0]),
        obj("Grass", [comp("MeshRenderer", mesh=1, material="material:Grass",
                           castShadows=False)],
            position=[0, 0, 0], scale=[160, 1, 160]),
    ]
    traffic = obj("Traffic", [comp("Traffic", isEnable=True, debugModeWaypoint=False,
                                   routes=routes, botsPrefabs=["template:Car",
                                                               "template:Van"])])
    city = obj("City", children=[building_objects(), streets])
    # Whatever falls out of the world comes back on the line or a street.
    world = obj("World", [comp("WorldEdge", floorHeight=-60, flipSeconds=3)], children=ground + [
        obj("Sun", [comp("Light", color=[1, 0.96, 0.86, 1], intensity=1.0,
                         ambientColor=[0.45, 0.47, 0.52, 1])], rotation=[50, -30, 0]),
        # The tunnel's lamps, as one light from above: under the tunnel's roof it casts no
        # shadows, or the roof would shade everything it lights.
        obj("TunnelLight", [comp("Light", color=[1, 0.92, 0.78, 1], intensity=0.55,
                                 ambientColor=[0.52, 0.51, 0.49, 1], shadows=False)],
            rotation=[80, 0, 0],
            active=False),
        obj("Overview", [comp("Camera", fieldOfView=55, farClipPlane=1500, depth=0,
                              backgroundColor=list(DAY_FOG))],
            position=[0, 420, -520], rotation=[40, 0, 0]),
        circuit_objects(), track_objects(), station_objects(mode), tunnel_objects(), city,
        traffic,
    ], active=False)
    return world, train


def vehicle_template(body_material, length, top_speed):
    return {
        "tag": "AICars",
        "components": [
            comp("Rigidbody", mass=1300),
            comp("BoxCollider", center=[0, 0.95, 0], size=[1.8, 0.9, length]),
            comp("CarController", topSpeed=top_speed),
            comp("WaypointProgressTracker", target="template:{}/Target", lookAheadDistance=8),
            comp("CarAIControl", m_CautiousMaxDistance=14, m_Driving=True,
                 m_Target="template:{}/Target", canDrive=True),
            comp("BotVisibility"),
            comp("VehicleWheels", wheelRadius=0.35, steerFrontWheels=True),
        ],
        "model": "model:" + {"CarYellow": "car_van", "CarWhite": "car_sedan"}[body_material],
        "children": [{"name": "Target"}],
    }


def templates():
    t = {"Car": vehicle_template("CarYellow", 4.2, 28), "Van": vehicle_template("CarWhite",
                                                                                 5.2, 24)}
    for name, value in t.items():
        for c in value.get("components", []):
            for key in ("target", "m_Target"):
                if key in c:
                    c[key] = c[key].format(name)
    # A boarding's pop-up on the HUD: what the passenger adds, fading out.
    t["PopUp"] = obj("PopUp", [rect((0.5, 0.5), (0, 0), (240, 40)),
                               comp("Label", text="+20", fontSize=30, color=[1, 0.85, 0.3, 1],
                                    alignment=4, shadow=list(TEXT_SHADOW)),
                               comp("ScoreTextScript", fadeTime=1.2)])
    return t


# --- the selection screen ------------------------------------------------------------------------


DEPOT_HALF = 40     # m from the turntable to each wall of the depot hall
DEPOT_HEIGHT = 30   # m to the roof: above the highest the chooser's camera climbs
SHOWROOM_YAW = 30   # degrees: the trains' heading on the turntable, and the depot's tracks'


def depot_objects(x, z):
    """The depot hall the chooser's trains stand in: closed on every side and roofed, so the
    camera circling the train never looks out at an empty plain. Nothing in it casts a shadow:
    the hall stays evenly lit for the train."""
    r, h = DEPOT_HALF, DEPOT_HEIGHT
    parts = [box("Floor", [x, -0.05, z], [2 * r + 2, 0.1, 2 * r + 2], "Concrete", shadows=False),
             box("Roof", [x, h + 0.5, z], [2 * r + 2, 1, 2 * r + 2], "MetroRoof", shadows=False)]
    # Each wall: a dark lower band, a strip of high windows and pillars, seen from inside.
    for side, (nx, nz) in enumerate([(0, 1), (0, -1), (1, 0), (-1, 0)]):
        along = [abs(nz), 0, abs(nx)]  # the wall's length runs across its normal

        def at(inset, height):
            return [x + nx * (r - inset), height, z + nz * (r - inset)]

        def size(length, height, depth):
            return [along[0] * length + abs(nx) * depth, height,
                    along[2] * length + abs(nz) * depth]

        name = "Wall" + "NSEW"[side]
        pieces = [box("Face", at(-0.5, h / 2), size(2 * r + 2, h, 1), "BuildingC", shadows=False),
                  box("Band", at(0.05, 1.6), size(2 * r, 3.2, 0.1), "MetroPortal", shadows=False),
                  box("Windows", at(0.05, 11), size(2 * r - 8, 6, 0.1), "MetroGlass",
                      shadows=False)]
        for k in range(-3, 4):
            offset = k * 10.0
            spot = at(0.5, h / 2)
            spot = [spot[0] + along[0] * offset, spot[1], spot[2] + along[2] * offset]
            pieces.append(box("Pillar" + str(k + 3), spot, [1.2, h, 1.2], "MetroRoof",
                              shadows=False))
        parts.append(obj(name, children=pieces))
    # Beams under the roof, with a row of lamps along each.
    beams = []
    for k in range(-3, 4):
        bz = z + k * 10.0
        beams.append(box("Beam" + str(k + 3), [x, h - 0.8, bz], [2 * r, 1.2, 0.6], "LampPost",
                         shadows=False))
        for j in range(-3, 4):
            beams.append(box("Lamp" + str(k + 3) + str(j + 3), [x + j * 10.0 + 5, h - 1.6, bz],
                             [2.4, 0.3, 0.8], "Lamp", shadows=False))
    parts.append(obj("Beams", children=beams))
    # The turntable's track and two stabling tracks beside it, running out to the walls.
    yaw = math.radians(SHOWROOM_YAW)
    ahead = (math.sin(yaw), math.cos(yaw))
    right = (math.cos(yaw), -math.sin(yaw))
    tracks = []
    for lane, lateral in (("Centre", 0.0), ("Left", -14.0), ("Right", 14.0)):
        pieces = []
        for k in range(-5, 5):
            d = k * 10.0 + 5
            px = x + ahead[0] * d + right[0] * lateral
            pz = z + ahead[1] * d + right[1] * lateral
            # Pieces that would reach through a wall are left out.
            if abs(px - x) > r - 4 or abs(pz - z) > r - 4:
                continue
            pieces.append(obj(str(len(pieces)), position=[px, 0, pz],
                              rotation=[0, SHOWROOM_YAW, 0], model="track"))
        tracks.append(obj(lane, children=pieces))
    parts.append(obj("Tracks", children=tracks))
    return obj("Depot", children=parts)


def showroom_objects():
    x, y, z = SHOWROOM
    previews = []
    for i, (name, material, speed, lock) in enumerate(TRAINS):
        comps = []
        if lock:
            comps.append(comp("LockItem", typeLock=0 if lock[0] == "Simple" else 1,
                              lockOnStart=True, useGlobalLock=True))
        multiplier = REWARD_MULTIPLIERS[i]
        # The cab's speed label doubles the whole miles per hour; the caption shows that number.
        caption = "{}   top speed {}   earns x{:g}".format(name, speed * 2, multiplier)
        previews.append(obj("Train" + str(i), comps, [
            train_model("Model", material, True),
            label("Name", (0.5, 1), (0, -130), (900, 50), caption, 30, (1, 1, 1, 1)),
        ], active=False))
    centre = [x, y + 2, z]
    return obj("Showroom", children=[
        obj("Light", [comp("Light", color=[1, 0.97, 0.9, 1], intensity=1.1,
                           ambientColor=[0.42, 0.42, 0.48, 1])], rotation=[45, 35, 0]),
        depot_objects(x, z),
        box("Turntable", [x, 0.05, z], [18, 0.1, 18], "MetroTurntable", mesh=2),
        obj("Centre", position=centre),
        obj("Trains", children=previews, position=[x, 0.1, z], rotation=[0, SHOWROOM_YAW, 0]),
        # A showroom's shine: slow glints rising off the whole roof of the train on show.
        obj("Sparkles", [
            comp("ParticleSystem", emissionRate=22, startLifetime=2.2, startSpeed=0.45,
                 spreadAngle=35, startSize=0.28, endSize=0.04, startColor=[1, 0.92, 0.5, 1],
                 endColor=[1, 1, 1, 0], gravity=-0.1, maxParticles=200, emitBox=[2.6, 0.3, 13]),
            comp("ParticleSystemRenderer", sortingOrder=0),
            # The carousel runs while the game is paused; the sparkles go on regardless.
            comp("ParticleNoTimeScale"),
        ], position=[x, 3.9, z], rotation=[0, SHOWROOM_YAW, 0]),
        obj("Camera", [
            # Above every camera of the train, the cab's too (3), which stand ready from the load:
            # the chooser shows the showroom whichever view the player keeps.
            comp("Camera", fieldOfView=50, depth=4, backgroundColor=[0.12, 0.14, 0.2, 1]),
            # Kept inside the depot hall and under its roof.
            comp("CameraRotate", targetObject="/Select/Showroom/Centre", averageDistance=24,
                 minDistance=12, maxDistance=DEPOT_HALF - 6, yMinLimit=5, yMaxLimit=50,
                 rotateOnOff=1),
        ], position=[x, y + 10.2, z - 22.5], rotation=[18, 0, 0], tag="MainCamera"),
    ])



def select_objects(scene):
    # The HUD stays active in the file so its components exist when the drive controller takes
    # them; the carousel hides it in its first frame.
    return obj("Select", [
        rect((0.5, 0.5), (0, 0), (1280, 720)),
        comp("MakeSelect", selectContainer="/Select", gameContainer="/HUD",
             items=["/Select/Showroom/Trains/Train" + str(i) for i in range(len(TRAINS))]),
    ], [
        showroom_objects(),
        label("Title", (0.5, 1), (0, -50), (900, 60), "Choose your train", 40),
        label("Mode", (0.5, 1), (0, -92), (900, 30), MODE_LINES[scene], 22, (0.85, 0.9, 1, 1)),
        label("RecordName", (0, 1), (90, -40), (140, 40), "Record", 24, (0.85, 0.9, 1, 1), 3),
        label("Record", (0, 1), (225, -40), (200, 40), "", 24, (1, 0.9, 0.5, 1), 3),
        button("Left", (0, 0.5), (90, 0), (110, 110), "",
               [binding("/Select#MakeSelect", "SwitchLeft")], image="left"),
        button("Right", (1, 0.5), (-90, 0), (110, 110), "",
               [binding("/Select#MakeSelect", "SwitchRight")], image="right"),
        button("Start", (0.5, 0), (0, BOTTOM + 45), (320, 90), "Start", [
            binding("/Select#MakeSelect", "Load")], image="wide", font=34,
               color=(0.3, 0.75, 0.4, 1), caption_color=(1, 1, 1, 1)),
    ])


# --- the wallet, its lock displays and dialogs ---------------------------------------------------


def wallet_objects():
    w = "/Wallet"
    wallet = w + "#RewardedVideoController"

    def yes_no(yes, no):
        return [button("Yes", (0.5, 0), (-90, 60), (150, 84), "Yes", [binding(wallet, yes)],
                       image="wide", color=(0.3, 0.75, 0.4, 1), caption_color=(1, 1, 1, 1)),
                button("No", (0.5, 0), (90, 60), (150, 84), "No", [binding(wallet, no)],
                       image="wide", color=(0.55, 0.55, 0.6, 1), caption_color=(1, 1, 1, 1))]

    return obj("Wallet", [
        comp("RewardedVideoController", lockItems=[
            "/Select/Showroom/Trains/Train{}#LockItem".format(i)
            for i, t in enumerate(TRAINS) if t[3]], firstItemIndex=2,
            autogenerateShopPrices=True, itemsRewardMultiplier=REWARD_MULTIPLIERS,
            multiplierLabel=w + "/Multiplier/Value#Label", currencyLabel=w + "/Balance#Label",
            currentLockItemPriceLabel=w + "/ShopLock/Price#Label",
            buyPriceLabel=w + "/ShopLockDialog/Price#Label", simpleLockUI=w + "/SimpleLock",
            simpleLockDialogUI=w + "/SimpleLockDialog", shopLockUI=w + "/ShopLock",
            shopLockDialogUI=w + "/ShopLockDialog", rewardDialogUI=w + "/RewardDialog",
            rewardAmountLabel=w + "/RewardDialog/Amount#Label", videoRewardAmount=2000,
            successSound=sound("success"), denySound=sound("deny"),
            notEnoughLabel=w + "/ShopLockDialog/NotEnough#Label"),
    ], [
        icon("Coin", (1, 1), (-330, -40), (40, 40), "coin"),
        shadowed(label("Balance", (1, 1), (-210, -40), (180, 44), "0", 30, (1, 0.85, 0.3, 1), 3)),
        shadowed(obj("Multiplier", [rect((0.5, 0), (0, BOTTOM + 150), (360, 40))], [
            # A gap between the caption's right edge and the value's left one.
            label("Name", (0.5, 0.5), (-70, 0), (240, 40), "Reward multiplier", 22,
                  (0.8, 0.9, 0.8, 1), 5),
            label("Value", (0.5, 0.5), (122, 0), (100, 40), "1", 26, (0.6, 1, 0.6, 1), 3),
        ], active=False)),
        # The lock overlays cover the Start button, so a locked train cannot be started.
        panel("SimpleLock", (0.5, 0), (0, BOTTOM + 45), (410, 110), [
            icon("Padlock", (0, 0.5), (-30, 0), (60, 60), "padlock"),
            button("Unlock", (0.5, 0.5), (0, 0), (370, 84), "      Watch a video to unlock",
                   [binding(wallet, "ShowSimpleLockDialog")], image="wide", font=22,
                   children=[icon("Video", (0, 0.5), (40, 0), (50, 50), "video")]),
        ], active=False, color=(0.2, 0.2, 0.3, 0.95)),
        panel("ShopLock", (0.5, 0), (0, BOTTOM + 45), (420, 110), [
            icon("Padlock", (0, 0.5), (-30, 0), (60, 60), "padlock"),
            button("Buy", (0.5, 0.5), (-50, 0), (240, 84), "Buy",
                   [binding(wallet, "ShowShopLockDialog")], image="wide", font=28),
            # The price in coins, with the coin beside it as on the wallet.
            icon("Coin", (0.5, 0.5), (100, 0), (36, 36), "coin"),
            label("Price", (0.5, 0.5), (165, 0), (90, 60), "", 28, (1, 0.85, 0.3, 1), 3),
        ], active=False, color=(0.2, 0.2, 0.3, 0.95)),
        panel("SimpleLockDialog", (0.5, 0.5), (0, 0), (560, 300), [
            label("Text", (0.5, 1), (0, -80), (500, 90), "Watch a short video to unlock this "
                  "train for good?", 28),
        ] + yes_no("SimpleLockDialogYes", "CloseSimpleLockDialog"),
            active=False, color=(0.15, 0.17, 0.25, 1)),
        panel("ShopLockDialog", (0.5, 0.5), (0, 0), (560, 300), [
            label("Text", (0.5, 1), (0, -70), (500, 60), "Buy this train?", 30),
            label("Price", (0.5, 1), (0, -130), (300, 50), "", 34, (1, 0.85, 0.3, 1)),
            label("NotEnough", (0.5, 1), (0, -175), (500, 36), "", 26, (1, 0.4, 0.35, 1)),
        ] + yes_no("ShopLockDialogYes", "CloseShopLockDialog"),
            active=False, color=(0.15, 0.17, 0.25, 1)),
        panel("RewardDialog", (0.5, 0.5), (0, 0), (560, 300), [
            label("Text", (0.5, 1), (0, -70), (500, 60), "Your reward", 30),
            label("Amount", (0.5, 1), (0, -130), (300, 50), "", 34, (1, 0.85, 0.3, 1)),
        ] + yes_no("RewardDialogYes", "CloseRewardDialog"),
            active=False, color=(0.15, 0.17, 0.25, 1)),
    ])


# --- the drive's HUD and the cab -----------------------------------------------------------------


# The stopping gauge: the mark in the middle of a bar whose ends lie GAUGE_METRES either side of
# it on a square-root scale (StopGauge.cpp), the green zone the guide's tolerance wide.
GAUGE_METRES = 70
GAUGE_HALF = 220
MARK_TOLERANCE = 0.5


def stop_gauge(y):
    zone = 2 * round(math.sqrt(MARK_TOLERANCE / GAUGE_METRES) * GAUGE_HALF, 1)
    return obj("StopGauge", [rect((0.5, 1), (0, y), (2 * GAUGE_HALF + 28, 22)),
                             comp("Sprite", sprite=sprite("rounded"), color=[0, 0, 0, 0.55])], [
        obj("Zone", [rect((0.5, 0.5), (0, 0), (zone, 22)),
                     comp("Sprite", sprite=sprite("rounded"), color=[0.3, 0.85, 0.4, 1])]),
        obj("Marker", [rect((0.5, 0.5), (-GAUGE_HALF, 0), (12, 38)),
                       comp("Sprite", sprite=sprite("rounded"), color=[1, 1, 1, 1])]),
    ], active=False)


def hud_objects(scene, mode):
    h = "/HUD"
    # The cab's component sits on the HUD itself, so it keeps running whichever control set
    # shows.
    t = h + "#Train"
    countdown = mode["countdown"]
    train = comp("Train", accelerationSprite=h + "/Cab/Accel#Sprite", accelSpriteOn=sprite("leverOn"),
             accelSpriteOff=sprite("leverOff"), breakSprite=h + "/Cab/Brake#Sprite",
             breakSpriteOn=sprite("brakeOn"), breakSpriteOff=sprite("leverOff"),
             speedlabel=h + "/Speed#Label", timeLabel=h + "/Time#Label",
             carAI="/Train#CarAIControl", car="/Train#CarController",
             beepSound=sound("horn"), leverSound=sound("lever"), doorOpenSound=sound("doorOpen"),
             doorCloseSound=sound("doorClose"), doorButton=h + "/Cab/Doors#Sprite",
             doorOnSprite=sprite("doorsClosed"), doorOffSprite=sprite("doorsOpen"),
             doorButtonTween=h + "/Cab/Doors#ColorTween")
    cab = obj("Cab", [rect((0.5, 0.5), (0, 0), (1280, 720))], [
        button("Accel", (0, 0), (110, 125), (120, 160), "", [binding(t, "Acceleration")],
               image="leverOff", children=[label("Name", (0.5, 0), (0, -12), (160, 30),
                                                  "Power", 22, (1, 1, 1, 1))]),
        button("Brake", (1, 0), (-110, 125), (120, 160), "", [binding(t, "Break")],
               image="brakeOn", children=[label("Name", (0.5, 0), (0, -12), (160, 30),
                                                 "Brake", 22, (1, 1, 1, 1))]),
        button("Doors", (0.5, 0), (0, BOTTOM + 95), (170, 130), "", [binding(t, "ToggleDoors")],
               image="doorsClosed",
               extra=[comp("ColorTween", enabled=False, to=[1, 0.85, 0.2, 1], duration=0.6,
                           style=2)],
               children=[label("Name", (0.5, 0), (0, -12), (200, 30), "Doors", 22,
                               (1, 1, 1, 1))]),
        # The horn and the advert sit a row above the bottom: the cab's levers show below them.
        button("Beep", (0.5, 0), (-190, BOTTOM + 215), (90, 84), "", [binding(t, "Beep")],
               image="horn", children=[label("Name", (0.5, 0), (0, -12), (160, 30), "Horn", 20,
                                             (1, 1, 1, 1))]),
        # The wait is read before the cab asks for the advert.
        button("Advert", (0.5, 0), (190, BOTTOM + 215), (90, 84), "", [
            binding(h + "/Cab/Advert#AdvertWait", "Check"), binding(t, "ShowBanner")],
               image="advert", extra=[comp("AdvertWait", label=h + "/Cab/Advert/Wait#Label")],
               children=[label("Wait", (0.5, 1), (0, 22), (250, 30), "", 22,
                               (1, 0.85, 0.3, 1)),
                         label("Name", (0.5, 0), (0, -12), (160, 30), "Advert", 20,
                               (1, 1, 1, 1))]),
    ])
    # The compact column runs down the right edge under the Controls and View buttons; the
    # banner's strip lies between the HUD's sides, so it may reach the bottom.
    # Without the levers' pictures each button lights while what it works is on.
    compact = obj("CompactCab", [rect((1, 1), (-80, -503), (140, 396))], [
        button("Accel", (0.5, 0.5), (0, 156), (130, 84), "Power", [binding(t, "Acceleration")],
               font=24, extra=[comp("CabStateLight", state="power", onColor=[0.4, 0.9, 0.45, 1])]),
        button("Brake", (0.5, 0.5), (0, 52), (130, 84), "Brake", [binding(t, "Break")],
               font=24, extra=[comp("CabStateLight", state="brake", onColor=[1, 0.45, 0.4, 1])]),
        button("Doors", (0.5, 0.5), (0, -52), (130, 84), "Doors", [binding(t, "ToggleDoors")],
               font=24, extra=[comp("CabStateLight", state="doors", onColor=[1, 0.85, 0.3, 1])]),
        button("Beep", (0.5, 0.5), (0, -156), (130, 84), "Horn", [binding(t, "Beep")], font=24),
    ], active=False)
    g = h + "#GameUIController"
    chooser = panel("ControlsChooser", (0.5, 0.5), (0, 0), (520, 320), [
        label("Text", (0.5, 1), (0, -50), (460, 50), "Cab controls", 30),
        button("Levers", (0.5, 0.5), (-120, 0), (200, 84), "Levers",
               [binding(g, "SelectSimpleControls"), binding(g, "CloseControlsChooser")]),
        button("Compact", (0.5, 0.5), (120, 0), (200, 84), "Compact",
               [binding(g, "SelectAcceleration"), binding(g, "CloseControlsChooser")]),
        button("Close", (0.5, 0), (0, 55), (160, 84), "Close",
               [binding(g, "CloseControlsChooser")]),
    ], active=False, color=(0.15, 0.17, 0.25, 1))
    gauges = [
        label("Gear", (0, 0), (300, 275), (80, 50), "P", 36, (1, 0.9, 0.5, 1)),
        label("GearName", (0, 0), (300, 245), (120, 24), "gear", 20, (0.8, 0.85, 0.9, 1)),
        obj("Speedometer", [rect((0, 0), (300, 150), (150, 150)),
                            comp("Sprite", sprite=sprite("dial"), color=[1, 1, 1, 0.9])], [
            # The needle image is the dial's size and turns about its hub, just below the
            # image's centre.
            obj("Needle", [rect((0.5, 0.5), (0, 0), (150, 150), pivot=(0.5, 0.46875)),
                           comp("Sprite", sprite=sprite("needle"), color=[1, 1, 1, 1])]),
        ]),
        # The speed and the drive's time read in either control set.
        label("Speed", (0, 0), (300, 118), (120, 44), "0", 34, (1, 1, 1, 1)),
        label("SpeedName", (0, 0), (300, 92), (120, 24), "speed", 18, (0.8, 0.85, 0.9, 1)),
        # Against the clock only the time left shows: two clocks would read as one wrong one.
        label("Time", (1, 1), (-230, -100), (200, 36), "00:00:00", 26, (1, 1, 1, 1), 5,
              active=not countdown),
        label("Distance", (0, 1), (170, -40), (300, 40), "0", 30, (1, 1, 1, 1), 3,
              active=not countdown),
        label("DistanceName", (0, 1), (170, -72), (300, 24), "distance", 20,
              (0.8, 0.85, 0.9, 1), 3, active=not countdown),
        obj("Fuel", [rect((0, 1), (170, -100), (220, 18)),
                     comp("Slider", value=1, interactable=False, fillColor=list(FUEL_FILL))],
            active=not countdown),
        label("FuelName", (0, 1), (170, -124), (300, 24), "fuel", 20, (0.8, 0.85, 0.9, 1), 3,
              active=not countdown),
        label("Timer", (0.5, 1), (0, -45), (240, 56), "03:00", 44, (1, 1, 1, 1),
              active=countdown),
        label("Score", (0, 1), (170, -40), (300, 40), "0", 30, (1, 0.85, 0.3, 1), 3,
              active=countdown),
        label("ScoreName", (0, 1), (170, -72), (300, 24), "earned", 20, (0.8, 0.85, 0.9, 1), 3,
              active=countdown),
        label("Current", (0, 1), (170, -150), (300, 24), "", 18, (0.8, 0.85, 0.9, 1), 3),
        button("Controls", (1, 1), (-85, -160), (150, 84), "Controls", [
            binding(g, "OpenControlsChooser")], font=20),
        button("PauseButton", (1, 1), (-60, -60), (84, 84), "", [
            binding("/Pause#PauseMenu", "Pause")], image="pause"),
        button("View", (1, 1), (-85, -255), (150, 84), FEEDBACK_TEXTS["view"], [
            binding("/Views#TrainView", "ToggleView")], font=20),
        # The station guide's two lines, under the countdown where there is one.
        label("Next", (0.5, 1), (0, -110 if countdown else -40), (640, 44), "", 30,
              (1, 1, 1, 1)),
        label("StopLine", (0.5, 1), (0, -150 if countdown else -80), (640, 34), "", 24,
              (1, 0.85, 0.3, 1)),
        # Passengers aboard and what they will pay; the boarding pop-ups rise beside it.
        label("Aboard", (0, 1), (170, -110 if countdown else -180), (300, 30),
              FEEDBACK_TEXTS["aboard"], 22, (1, 1, 1, 1), 3),
        obj("PopUps", [rect((0, 1), (250, -145 if countdown else -215), (120, 40))]),
        # The stopping gauge under them, while a station comes.
        stop_gauge(-188 if countdown else -122),
        # First-drive hints: under the guide's lines and the gauge, clear of every control.
        panel("Hint", (0.5, 1), (0, -250 if countdown else -205), (640, 56), [
            label("Text", (0.5, 0.5), (0, 0), (620, 50), "", 24, (1, 1, 1, 1))],
            active=False, color=(0.05, 0.3, 0.55, 0.92)),
    ]
    return obj("HUD", [
        rect((0.5, 0.5), (0, 0), (1280, 720)),
        comp("DriveHud", passengersLabel=h + "/Aboard#Label", popUp="template:PopUp",
             popUpParent=h + "/PopUps", fuelGauge=None if countdown else h + "/Fuel",
             fuelLabel=None if countdown else h + "/FuelName#Label", lowFuel=0.2),
        comp("FirstDriveHints", panel=h + "/Hint", hintLabel=h + "/Hint/Text#Label"),
        comp("StopGauge", gauge=h + "/StopGauge", marker=h + "/StopGauge/Marker#RectTransform",
             markerSprite=h + "/StopGauge/Marker#Sprite", approachMetres=GAUGE_METRES,
             halfWidth=GAUGE_HALF, brakeMetresPerSpeedSquared=1 / 15),
        comp("GameUIController", controlsContainer=h + "/ControlsChooser",
             accelerometerControls=h + "/CompactCab", simpleControls=h + "/Cab",
             gearLabel=h + "/Gear#Label", distanceLabel=h + "/Distance#Label",
             speedometerSprite=h + "/Speedometer/Needle", speedometerAngles=[132, -132]),
        train,
        comp("CabInput", train=t),
    ], [shadowed(o) for o in gauges + [cab]] + [compact, chooser])


def pause_objects():
    p = "/Pause#PauseMenu"
    box_path = "/Pause/Panel/Box"

    def wide(name, offset, caption, op, color, extra=None, children=None):
        return button(name, (0.5, 0.5), offset, (300, 84), caption, [binding(p, op)],
                      image="wide", color=color, caption_color=(1, 1, 1, 1), font=26,
                      extra=extra, children=children)

    return obj("Pause", [
        rect((0.5, 0.5), (0, 0), (1280, 720)),
        comp("PauseMenu", pausePanel="/Pause/Panel", soundLabel=box_path + "/Sound/Caption#Label",
             menuLoader=box_path + "/Menu#LoadLevelOnClickAsync",
             confirmPanel="/Pause/Panel/Confirm", confirmLabel="/Pause/Panel/Confirm/Text#Label",
             blockingPanels=["/EndPanel"], pauseKey="escape"),
    ], [obj("Panel", [rect((0.5, 0.5), (0, 0), (1280, 720))], [
        # Takes every click while the game stands, so nothing under the panel is pressed.
        obj("Backdrop", [rect((0.5, 0.5), (0, 0), (1280, 720)),
                         comp("Sprite", color=[0, 0, 0, 0.6]), comp("Button", onClick=[])]),
        panel("Box", (0.5, 0.5), (0, 0), (520, 520), [
            label("Title", (0.5, 1), (0, -40), (480, 50), "Paused", 34, (1, 0.82, 0.25, 1)),
            wide("Resume", (0, 120), "Resume", "Resume", (0.3, 0.75, 0.4, 1)),
            wide("Sound", (0, 25), "Sound: On", "ToggleSound", (0.2, 0.45, 0.85, 1)),
            button("Settings", (0.5, 0.5), (0, -70), (300, 84), "Settings",
                   [binding("/SettingsUI#SettingsPanel", "Open")], image="wide",
                   color=(0.35, 0.38, 0.48, 1), caption_color=(1, 1, 1, 1), font=26),
            wide("Menu", (0, -165), "Menu", "BackToMenu", (0.55, 0.55, 0.6, 1),
                 extra=[comp("LoadLevelOnClickAsync", levelName="Menu")]),
        ], color=(0.1, 0.12, 0.17, 1)),
        # Asked before leaving with passengers aboard: they would be lost unpaid.
        panel("Confirm", (0.5, 0.5), (0, 0), (600, 260), [
            label("Text", (0.5, 1), (0, -60), (560, 80), "", 26, (1, 1, 1, 1)),
            button("Leave", (0.5, 0), (-140, 60), (240, 84), "Leave", [binding(p, "ConfirmLeave")],
                   image="wide", color=(0.75, 0.2, 0.2, 1), caption_color=(1, 1, 1, 1), font=26),
            button("Stay", (0.5, 0), (140, 60), (240, 84), "Keep driving",
                   [binding(p, "CancelLeave")], image="wide", color=(0.3, 0.75, 0.4, 1),
                   caption_color=(1, 1, 1, 1), font=26),
        ], active=False, color=(0.12, 0.14, 0.22, 1)),
    ], active=False)])


def end_objects(scene, mode):
    title = "Time's up!" if mode["countdown"] else "Out of fuel!"
    e = "/EndPanel/Box"
    # The drive's controls stay where they were under a dark backdrop that takes their clicks,
    # so the results read on their own and nothing under them is pressed.
    return obj("EndPanel", [
        rect((0.5, 0.5), (0, 0), FULL), comp("Sprite", color=[0, 0, 0, 0.6]),
        comp("Button", onClick=[]),
        comp("DriveResults", summaryLabel=e + "/Summary#Label", bonusLabel=e + "/Bonus#Label",
             bestLabel=e + "/Best#Label", stopsLabel=e + "/Stops#Label",
             newRecord=e + "/NewRecord",
             newRecordSound=sound("success")),
    ], [panel("Box", (0.5, 0.5), (0, 0), (680, 460), [
        label("Title", (0.5, 1), (0, -50), (600, 60), title, 44),
        label("Summary", (0.5, 1), (0, -104), (640, 36), "", 24, (0.85, 0.9, 1, 1)),
        label("Stops", (0.5, 1), (0, -138), (640, 30), "", 22, (0.4, 1, 0.5, 1)),
        label("Earned", (0.5, 1), (0, -182), (600, 50), "", 36, (1, 0.85, 0.3, 1)),
        label("Bonus", (0.5, 1), (0, -226), (640, 34), "", 22, (1, 1, 1, 1)),
        label("Best", (0.5, 1), (0, -268), (600, 36), "", 26, (0.85, 0.9, 1, 1)),
        label("NewRecord", (0.5, 1), (0, -306), (600, 40), FEEDBACK_TEXTS["newRecord"], 30,
              (0.4, 1, 0.5, 1), active=False),
        button("Again", (0.5, 0), (-130, 60), (220, 84), "Drive again", [
            binding(e + "/Again#LoadLevelOnClickAsync", "OnClick")], image="wide",
               color=(0.3, 0.75, 0.4, 1), caption_color=(1, 1, 1, 1),
               extra=[comp("LoadLevelOnClickAsync", levelName=scene)]),
        button("Menu", (0.5, 0), (130, 60), (220, 84), "Menu", [
            binding(e + "/Menu#LoadLevelOnClickAsync", "OnClick")], image="wide",
               color=(0.55, 0.55, 0.6, 1), caption_color=(1, 1, 1, 1),
               extra=[comp("LoadLevelOnClickAsync", levelName="Menu")]),
    ], color=(0.12, 0.14, 0.22, 1))], active=False)


# --- the scene ----------------------------------------------------------------------------------


def ads_objects():
    """The ads facade with its backend and the card that shows the local ad service's ads. Kept
    across scenes; a copy brought from the menu wins and this one removes itself."""
    a = "/Ads"
    return obj("Ads", [
        comp("AdsManager", dntDestroyOnLoad=True, useRewardBasedVideo=True,
             timeBetweenIntBanner=60, bannerID="00000000000000b1",
             interstitialID="00000000000000a1", rewardedID="00000000000000c1"),
        comp("AppLovinMediationManager"),
        comp("AdCard", card=a + "/Card", titleLabel=a + "/Card/Frame/Title#Label",
             countdownLabel=a + "/Card/Frame/Countdown#Label",
             closeLabel=a + "/Card/Close/Caption#Label", banner=a + "/Banner"),
    ], [
        # Full screen, taking every click while an advert shows.
        obj("Card", [rect((0.5, 0.5), (0, 0), (1280, 720)),
                     comp("Sprite", color=[0.06, 0.06, 0.09, 1]), comp("Button", onClick=[])], [
            panel("Frame", (0.5, 0.5), (0, 40), (760, 420), [
                icon("Picture", (0.5, 0.5), (0, 30), (180, 180), "advert"),
                label("Title", (0.5, 1), (0, -40), (700, 60), "Advert", 40, (1, 0.82, 0.25, 1)),
                label("Countdown", (0.5, 0), (0, 50), (700, 50), "", 30),
            ], color=(0.9, 0.95, 1, 1)),
            button("Close", (1, 1), (-150, -60), (240, 84), "Skip", [binding(a + "#AdCard",
                                                                             "Close")],
                   image="wide", color=(0.75, 0.2, 0.2, 1), caption_color=(1, 1, 1, 1), font=26),
        ], active=False),
        # On the screen's bottom edge; the rest of the UI keeps above it while it shows.
        obj("Banner", [rect((0.5, 0), (0, 40), (728, 80), safe_area=False),
                       comp("PortraitLayout", anchor=[0.5, 0], offset=[0, 40], size=[720, 80],
                            pivot=[0.5, 0.5]),
                       comp("Sprite", color=[0.12, 0.12, 0.16, 0.92])], [
            label("Text", (0.5, 0.5), (0, 0), (700, 70), "Advert - Metrodrive: ride the metro",
                  24),
        ], active=False),
    ])


def turn_phone_objects():
    """Drives are played in landscape: in portrait this covers the screen and pauses the game."""
    return obj("Orientation", [
        comp("TurnPhonePrompt", prompt="/Orientation/Prompt", pauseMenu="/Pause#PauseMenu",
             phone="/Orientation/Prompt/Phone"),
    ], [obj("Prompt", [rect((0.5, 0.5), (0, 0), FULL)], [
        obj("Backdrop", [rect((0.5, 0.5), (0, 0), FULL),
                         comp("Sprite", color=[0.05, 0.07, 0.12, 0.97]),
                         comp("Button", onClick=[])]),
        # A phone turning from upright onto its side, inside a clockwise arrow.
        icon("TurnArrow", (0.5, 0.5), (0, 160), (240, 240), "turnArrow", (1, 0.82, 0.25, 0.85)),
        icon("Phone", (0.5, 0.5), (0, 160), (120, 120), "phoneUpright"),
        label("Title", (0.5, 0.5), (0, -10), (680, 80), "Turn your phone", 56,
              (1, 0.82, 0.25, 1)),
        label("Hint", (0.5, 0.5), (0, -80), (680, 44), "Drives are played in landscape", 30),
    ])])


def scene(name):
    mode = MODES[name]
    routes = []
    world, train = world_objects(mode, routes)
    models = ["/Train/Model" + str(i) for i in range(len(TRAINS))]
    game = comp("MakeGame", is2dMode=False, isCollectedItem=mode["countdown"],
                carController="/Train#CarController", isOneCarController=True,
                scene3D="/World", carModels=models, scoreUI="/HUD/Score#Label",
                endScoreUI="/EndPanel/Box/Earned#Label", endGame="/EndPanel", delayStart=0,
                carDummy="/Train", startEngine=sound("engine"), fuel=mode["fuel"],
                factor=mode["factor"], jerrycan=mode["jerrycan"], fuelFill="/HUD/Fuel#Slider",
                pickUpItemSound=sound("pickUp"), timerLabel="/HUD/Timer#Label",
                timeToGameOver=mode.get("timeToGameOver", 0),
                itemsSpeed=[t[2] for t in TRAINS], itemRewardValue=20)
    objects = [
        ads_objects(),
        obj("Loading", [
            rect((0.5, 0.5), (0, 0), (1280, 720)),
            comp("LoadingScreen", dontDestroy=True, loadingScreen="/Loading/Overlay",
                 loadingLabel="/Loading/Overlay/Text#Label"),
        ], [obj("Overlay", [rect((0.5, 0.5), (0, 0), (1280, 720)),
                            comp("Sprite", color=[0.05, 0.06, 0.1, 1])],
                [label("Text", (0.5, 0.5), (0, 0), (600, 80), "Loading", 40, align=3)])]),
        obj("Audio", [
            comp("AudioPlayer", oneShotSoundsSource="/Audio/OneShots#SoundSource",
                 loopSoundSource="/Audio/Loop#SoundSource",
                 sources=["/Audio/OneShots#SoundSource", "/Audio/Loop#SoundSource",
                          "/Audio/Motor#SoundSource", "/Audio/Wheels#SoundSource",
                          "/Music#SoundSource"]),
        ], [obj("OneShots", [comp("SoundSource")]),
            obj("Loop", [comp("SoundSource", loop=True)]),
            # The train's own: the motor's hum, and wheels, brake and doors.
            obj("Motor", [comp("SoundSource", loop=True)]),
            obj("Wheels", [comp("SoundSource"),
                           comp("TrainSounds", motorSource="/Audio/Motor#SoundSource",
                                effectSource="/Audio/Wheels#SoundSource",
                                motorHum="sound:MotorHum", railClick="sound:RailClick",
                                brakeSqueal="sound:BrakeSqueal", doorMotor="sound:DoorMotor",
                                doorChime="sound:DoorChime")])]),
        world,
        train,
        select_objects(name),
        hud_objects(name, mode),
        end_objects(name, mode),
        wallet_objects(),
        pause_objects(),
        obj("Records", [comp("BestScore", scoreType=0, recordKey=RECORD_KEYS[name],
                             bestScoreLabel="/Select/Record#Label",
                             currentScoreLabel="/HUD/Current#Label",
                             endGameScoreLabel="/EndPanel/Box/Best#Label")]),
        obj("Display", [comp("CheckAspectRatio", CameraHD="/Train/CameraHD",
                             CameraTablet="/Train/CameraTablet")]),
        obj("Views", [comp("TrainView", cabCamera="/Train/CabCamera#Camera",
                           chaseCameras=["/Train/CameraHD", "/Train/CameraTablet"],
                           viewLabel="/HUD/View/Caption#Label")]),
        guide_objects(),
        obj("Game", [game]),
        settings_panel().to_json(),  # over the pause panel
        music("DriveLoop").to_json(),
        focus_navigator(True).to_json(),
        turn_phone_objects(),
    ]
    # Every button of the screens around the drive clicks (the cab's levers have their own).
    for o in objects:
        if o["name"] in ("Select", "Wallet", "EndPanel", "Pause"):
            o["components"].append(comp("ButtonClickSound", source="/Audio/OneShots#SoundSource",
                                        clip="sound:Click"))
    return {"templates": templates(), "objects": objects,
            "render": {"fog": True, "fogColor": list(DAY_FOG), "fogDensity": DAY_FOG_DENSITY,
                       "sky": "material:Day"}}


def dump(value, indent=""):
    """The scene as JSON with an object without children on one line, and otherwise its own keys
    and each component on a line of their own, so the files stay small and diffs readable."""
    def one_line(v):
        return json.dumps(v, separators=(", ", ": "))

    deeper = indent + "  "
    if isinstance(value, dict):
        # An object without children is one line, however many components it has.
        if not any(key in ("objects", "children", "templates") for key in value):
            return one_line(value)
        parts = []
        for key, v in value.items():
            if key == "components":
                inner = ",\n".join(deeper + "  " + one_line(c) for c in v)
                parts.append(deeper + json.dumps(key) + ": [\n" + inner + "]")
            elif key in ("objects", "children"):
                inner = ",\n".join(deeper + "  " + dump(c, deeper + "  ") for c in v)
                parts.append(deeper + json.dumps(key) + ": [\n" + inner + "]")
            elif key == "templates":
                inner = ",\n".join(deeper + "  " + json.dumps(k) + ": " + dump(t, deeper + "  ")
                                    for k, t in v.items())
                parts.append(deeper + json.dumps(key) + ": {\n" + inner + "}")
            else:
                parts.append(deeper + json.dumps(key) + ": " + one_line(v))
        return "{\n" + ",\n".join(parts) + "}"
    return one_line(value)


# --- sprites only these scenes use ---------------------------------------------------------------


def passenger(body):
    def pixel(x, y):
        if (x - 15.5) ** 2 + (y - 8) ** 2 <= 25:
            return (240, 200, 160, 255)
        if 9 <= x <= 22 and 14 <= y <= 29 and (y - 14) * 2 >= abs(x - 15.5) - 6:
            return body + (255,)
        return (0, 0, 0, 0)
    return pixel


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    scenes = os.path.join(root, "assets", "scenes")
    sprites = os.path.join(root, "assets", "sprites")
    os.makedirs(scenes, exist_ok=True)
    os.makedirs(sprites, exist_ok=True)
    for name in MODES:
        with open(os.path.join(scenes, name + ".json"), "w") as f:
            f.write(dump(scene(name)) + "\n")
    write_png(os.path.join(sprites, "MetroPassengerGreen.png"), 32, 32, passenger((40, 160, 70)))
    write_png(os.path.join(sprites, "MetroPassengerRed.png"), 32, 32, passenger((190, 50, 50)))


if __name__ == "__main__":
    main()
