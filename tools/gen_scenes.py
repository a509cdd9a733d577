#!/usr/bin/env python3
"""Writes the Menu and City scenes, assets/scenes/Menu.json and assets/scenes/City.json.

Standard library only and deterministic, so running it again gives the same files:
    python3 tools/gen_scenes.py [ROOT]

The scenes are built from the game's and the engine's components only. The UI uses reference
pixels (origin bottom-left, y up): a 16:9 landscape screen is 1280x720 of them, other screens are
wider or taller, and anchors keep widgets on the screen's edges; a 1280x720 container fills the
whole screen. The world uses y up, x right, z forward.
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from string_keys import key_of  # noqa: E402


# --- building blocks --------------------------------------------------------------------------

class Obj:
    """One scene object; its path is known from its parents, so references are written from it."""

    def __init__(self, name, parent=None, template=False, **props):
        self.name = name
        self.parent = parent
        if template:
            self.path = "template:" + name
        elif parent is None:
            self.path = "/" + name
        else:
            self.path = parent.path + "/" + name
        self.props = props
        self.components = []
        self.children = []
        if parent is not None:
            parent.children.append(self)

    def add(self, type_name, **fields):
        component = {"type": type_name}
        component.update(fields)
        self.components.append(component)
        return self

    def ref(self, type_name=None):
        return self.path + ("#" + type_name if type_name else "")

    def child(self, name, **props):
        return Obj(name, self, **props)

    def to_json(self):
        out = {"name": self.name}
        for key in ("tag", "active", "position", "rotation", "scale", "model"):
            if key in self.props:
                out[key] = self.props[key]
        if self.components:
            out["components"] = self.components
        if self.children:
            out["children"] = [c.to_json() for c in self.children]
        return out


def call(obj, type_name, op):
    return {"target": obj.ref(type_name), "op": op}


def r(value):
    """Rounds a number (or the numbers of a list) so the files stay short and stable."""
    if isinstance(value, (list, tuple)):
        return [r(v) for v in value]
    value = round(value, 3)
    return int(value) if value == int(value) else value


# UI widgets ------------------------------------------------------------------------------------

WHITE = [1, 1, 1, 1]
INK = [0.1, 0.1, 0.14, 1]
GOLD = [1, 0.82, 0.25, 1]

# The Menu's record rows: the mode's name and the key its scene keeps the record under.
MENU_RECORDS = [("Metro", "BestScore"), ("Metro Rush", "BestScore_MetroRush"),
                ("City", "BestScore_City")]


FULL = (1280, 720)  # a container of the reference size takes the whole screen (fill)


def ui(name, parent, anchor=(0.5, 0.5), offset=(0, 0), size=(100, 100), pivot=None,
       safe_area=True, **props):
    o = Obj(name, parent, **props)
    fields = {"anchor": r(list(anchor)), "offset": r(list(offset)), "size": r(list(size))}
    if pivot is not None:
        fields["pivot"] = r(list(pivot))
    if tuple(size) == FULL:
        fields["fill"] = True
    if not safe_area:
        fields["safeArea"] = False
    o.add("RectTransform", **fields)
    return o


def portrait(o, anchor=None, offset=None, size=None, pivot=None):
    """Where the widget sits while the screen is portrait; what is not given stays as it is."""
    rect = o.components[0]
    o.add("PortraitLayout", anchor=r(list(anchor)) if anchor else rect["anchor"],
          offset=r(list(offset)) if offset else rect["offset"],
          size=r(list(size)) if size else rect["size"],
          pivot=r(list(pivot)) if pivot else rect.get("pivot", [0.5, 0.5]))
    return o


def label(o, text, font=24, color=WHITE, align=4):
    fields = {"text": text}
    if key_of(text):
        fields["key"] = key_of(text)
    return o.add("Label", **fields, fontSize=font, color=color, alignment=align)


def sprite(o, name=None, color=WHITE):
    fields = {"color": color}
    if name:
        fields["sprite"] = "sprite:" + name
    return o.add("Sprite", **fields)


# Text straight over the moving world gets a soft drop shadow so it reads over sky and buildings
# alike; text on a panel or a button face has its own backing.
TEXT_SHADOW = [0, 0, 0, 0.6]


def text(name, parent, value, anchor=(0.5, 0.5), offset=(0, 0), size=(300, 40), font=24,
         color=WHITE, align=4, shadow=False, **props):
    o = label(ui(name, parent, anchor, offset, size, **props), value, font, color, align)
    if shadow:
        o.components[-1]["shadow"] = list(TEXT_SHADOW)
    return o


def button(name, parent, caption, bindings, anchor=(0.5, 0.5), offset=(0, 0), size=(220, 64),
           color=(0.2, 0.45, 0.85, 1), font=26, icon=None, **props):
    """A panel-sprite button with a caption, and an icon at its left when given."""
    b = ui(name, parent, anchor, offset, size, **props)
    sprite(b, "ButtonWide", list(color))
    b.add("Button", onClick=bindings)
    if icon:
        side = size[1] - 16
        sprite(ui("Icon", b, (0, 0.5), (8 + side / 2, 0), (side, side)), icon)
        text("Caption", b, caption, (0.5, 0.5), (side / 2, 0), (size[0] - side - 16, size[1]),
             font)
    else:
        text("Caption", b, caption, (0.5, 0.5), (0, 0), size, font)
    return b


def icon_button(name, parent, icon, bindings, anchor, offset, side=72, **props):
    b = ui(name, parent, anchor, offset, (side, side), **props)
    sprite(b, icon)
    b.add("Button", onClick=bindings)
    return b


def blocker(parent, color=(0, 0, 0, 0.6)):
    """A full-screen backdrop that takes the clicks meant for what lies under a panel."""
    o = ui("Backdrop", parent, (0.5, 0.5), (0, 0), (1280, 720))
    sprite(o, None, list(color))
    o.add("Button", onClick=[])
    return o


def panel(name, parent, size, title, active=False):
    root = ui(name, parent, (0.5, 0.5), (0, 0), (1280, 720), active=active)
    blocker(root)
    box = ui("Box", root, (0.5, 0.5), (0, 0), size)
    sprite(box, None, [0.1, 0.12, 0.17, 1])  # solid: nothing under a dialog shows through
    sprite(ui("Header", box, (0.5, 1), (0, -36), (size[0], 72)), None, [0.16, 0.2, 0.3, 1])
    text("Title", box, title, (0.5, 1), (0, -36), (size[0] - 40, 50), 34, GOLD)
    return root, box


# World pieces ----------------------------------------------------------------------------------

def mesh(o, primitive, material):
    kinds = {"Box": 0, "Plane": 1, "Cylinder": 2, "Sphere": 3, "Capsule": 4}
    return o.add("MeshRenderer", mesh=kinds[primitive], material="material:" + material)


def block(name, parent, center, size, material, collider=True, **props):
    """A box of the given full size whose centre is at center; solid unless told otherwise."""
    o = Obj(name, parent, position=r(list(center)), scale=r(list(size)), **props)
    mesh(o, "Box", material)
    if collider:
        o.add("BoxCollider")
    return o


def shape(name, parent, primitive, material, position, scale, rotation=None):
    props = {"position": r(list(position)), "scale": r(list(scale))}
    if rotation:
        props["rotation"] = r(list(rotation))
    return mesh(Obj(name, parent, **props), primitive, material)


def sun(parent_list, rotation=(50, -30, 0), ambient=(0.45, 0.47, 0.52, 1)):
    light = Obj("Sun", rotation=list(rotation))
    light.add("Light", color=[1, 0.96, 0.86, 1], intensity=0.75, ambientColor=list(ambient))
    parent_list.append(light)
    return light


# The car model of each body colour (tools/models/car_*.py).
CAR_MODELS = {"CarRed": "car_hatch", "CarBlue": "car_sedan", "CarYellow": "car_van",
              "CarWhite": "car_sedan", "CarCoupe": "car_coupe"}


def car_body(parent, color, cabin="Glass", wheels=True):
    """A low-poly car on an origin at its centre of mass: its model's Body (shell, glass,
    lights) and WheelFL, WheelFR, WheelRL, WheelRR, which turn with the speed and the steering
    where the car has a controller."""
    del cabin
    parent.props["model"] = "model:" + CAR_MODELS[color]
    if wheels:
        parent.add("VehicleWheels", wheelRadius=0.35, steerFrontWheels=True)


def train_body(parent):
    parent.props["model"] = "model:train_blue_line"


def camera(name, position, rotation, background=(0.55, 0.75, 0.95, 1), parent=None, fov=60):
    o = Obj(name, parent, tag="MainCamera", position=r(list(position)),
            rotation=r(list(rotation)))
    o.add("Camera", fieldOfView=fov, farClipPlane=600, backgroundColor=list(background))
    return o


def loading_screen():
    root = Obj("Loading")
    overlay = ui("Overlay", root, (0.5, 0.5), (0, 0), (1280, 720))
    sprite(overlay, None, [0.05, 0.07, 0.12, 1])
    overlay.add("Button", onClick=[])  # nothing under the overlay takes a click
    caption = text("Label", overlay, "Loading", (0.5, 0.5), (0, 0), (600, 80), 48)
    root.add("LoadingScreen", dontDestroy=True, loadingScreen=overlay.ref(),
             loadingLabel=caption.ref("Label"), labelPerfix="Loading", labelUpdateTime=0.5)
    return root


def turn_phone_prompt():
    """A drive is played in landscape: in portrait this covers the screen and pauses the game."""
    holder = Obj("Orientation")
    prompt = ui("Prompt", holder, (0.5, 0.5), (0, 0), FULL)
    blocker(prompt, (0.05, 0.07, 0.12, 0.97))
    # A phone turning from upright onto its side, inside a clockwise arrow.
    arrow = ui("TurnArrow", prompt, (0.5, 0.5), (0, 160), (240, 240))
    sprite(arrow, "TurnArrow", list(GOLD[:3]) + [0.85])
    phone = ui("Phone", prompt, (0.5, 0.5), (0, 160), (120, 120))
    sprite(phone, "PhoneUpright")
    text("Title", prompt, "Turn your phone", (0.5, 0.5), (0, -10), (680, 80), 56, GOLD)
    text("Hint", prompt, "Drives are played in landscape", (0.5, 0.5), (0, -80), (680, 44), 30)
    holder.add("TurnPhonePrompt", prompt=prompt.ref(), pauseMenu="/Pause#PauseMenu",
               phone=phone.ref())
    return holder


def settings_panel():
    """The Settings panel (one per scene, over the pause panel): volumes, graphics, controls,
    train view, language and the two-step progress reset. Opened by SettingsUI#SettingsPanel.Open."""
    root = ui("SettingsUI", None, (0.5, 0.5), (0, 0), (1280, 720))
    p = root.ref("SettingsPanel")
    # Two columns of rows at the phone's minimum button size: sound and play on the left,
    # graphics and progress on the right.
    panel_root, box = panel("Panel", root, (1200, 630), "SETTINGS")
    key_blue, key_grey = (0.2, 0.45, 0.85, 1), (0.3, 0.32, 0.4, 1)
    side = 84  # the least a finger hits on a phone, in reference pixels

    def op(name):
        return [{"target": p, "op": name}]

    def row(k):
        return -120 - k * 88

    def row_caption(caption, x, y):
        text("Caption" + str(x) + str(-y), box, caption, (0, 1), (x, y), (230, 44), 24, WHITE, 3,
             pivot=(0, 0.5))

    sliders = {}
    for k, (name, caption) in enumerate((("Master", "Master volume"), ("Music", "Music"),
                                         ("Effects", "Effects"))):
        y = row(k)
        row_caption(caption, 40, y)
        button(name + "Down", box, "-", op(name + "Down"), (0, 1), (312, y), (side, side),
               key_grey, 30)
        track = ui(name + "Volume", box, (0, 1), (364, y), (160, 20), pivot=(0, 0.5))
        track.add("Slider", value=1, interactable=False)
        sliders[name] = track
        button(name + "Up", box, "+", op(name + "Up"), (0, 1), (566, y), (side, side), key_grey,
               30)
    values = {}
    for k, (name, caption, operation) in enumerate((("Controls", "Car controls", "ToggleControls"),
                                                    ("View", "Train view", "ToggleView"),
                                                    ("Language", "Language", "NextLanguage")), 3):
        y = row(k)
        row_caption(caption, 40, y)
        values[name] = button(name, box, "", op(operation), (0, 1), (459, y), (300, side),
                              key_blue, 24)

    row_caption("Graphics", 660, row(0))
    quality = []
    for i, (name, caption) in enumerate((("Low", "Low"), ("Medium", "Medium"), ("High", "High"))):
        b = button("Quality" + name, box, caption, op("Quality" + name), (0, 1),
                   (836 + i * 124, row(0)), (116, side), key_blue, 22)
        quality.append(b.path + "/Caption#Label")
    scale = button("RenderScale", box, "", op("NextRenderScale"), (0, 1), (910, row(1)),
                   (500, side), key_grey, 22)
    shadows = button("Shadows", box, "", op("ToggleShadows"), (0, 1), (910, row(2)), (500, side),
                     key_grey, 22)
    msaa = button("Msaa", box, "", op("NextMsaa"), (0, 1), (910, row(3)), (500, side), key_grey,
                  22)
    vibration = button("Vibration", box, "", op("ToggleVibration"), (0, 1), (910, row(4)),
                       (500, side), key_grey, 22)
    reset = button("Reset", box, "", op("ResetProgress"), (0, 1), (820, row(5)), (320, side),
                   (0.75, 0.25, 0.2, 1), 22)
    button("Close", box, "Close", op("Close"), (0, 1), (1090, row(5)), (180, side),
           (0.3, 0.7, 0.4, 1), 26)
    # In portrait the right column stands under the left one.
    portrait(box, size=(680, 630 + 6 * 88))
    for child in box.children:
        x, y = child.components[0]["offset"]
        if child.name in ("Header", "Title"):
            portrait(child, size=(640 if child.name == "Title" else 680,
                                  child.components[0]["size"][1]))
        elif x >= 640:
            portrait(child, offset=(x - 620, y - 6 * 88))

    def caption_of(b):
        return b.path + "/Caption#Label"

    root.add("SettingsPanel", panel=panel_root.ref(),
             masterSlider=sliders["Master"].ref("Slider"), musicSlider=sliders["Music"].ref("Slider"),
             effectsSlider=sliders["Effects"].ref("Slider"), qualityLabels=quality,
             renderScaleLabel=caption_of(scale), shadowsLabel=caption_of(shadows),
             vibrationLabel=caption_of(vibration),
             msaaLabel=caption_of(msaa), controlsLabel=caption_of(values["Controls"]),
             viewLabel=caption_of(values["View"]), languageLabel=caption_of(values["Language"]),
             resetLabel=caption_of(reset))
    return root


def music(name):
    """The scene's music loop, on its own source in the music sound group."""
    o = Obj("Music")
    o.add("SoundSource", loop=True, group=1)
    o.add("MusicPlayer", source=o.ref("SoundSource"), music="sound:" + name)
    return o


def focus_navigator(only_while_stopped):
    """Arrow keys and a pad's D-pad move through the buttons; in a drive only while it stands."""
    return Obj("KeyFocus").add("FocusNavigator", onlyWhileStopped=only_while_stopped)


def settings_holder():
    return Obj("Settings").add("GameSettings", dontDestroy=True, controlsType=0)


def scene_button(name, parent, caption, scene, **kwargs):
    """A scene button: the load, the loading screen and the interstitial come with the click."""
    b = button(name, parent, caption, [], **kwargs)
    b.add("LoadLevelOnClickAsync", levelName=scene)
    b.components[2]["onClick"] = [call(b, "LoadLevelOnClickAsync", "OnClick")]
    return b


# --- the wallet's dialogs (both scenes) ---------------------------------------------------------

# The first stored lock key of each scene's wallet ("lockitem_" + number). The Metro drives' trains
# start at 2 (tools/gen_metro.py); the other scenes' items lie well apart from them and from each
# other, or opening a scene would open a train that shares the key.
MENU_FIRST_LOCK = 10
CITY_FIRST_LOCK = 20


def wallet(canvas, balance_parent, balance_anchor, balance_offset, lock_items, first_lock,
           garage=None, multipliers=None):
    """The wallet controller with its balance, reward dialog, lock overlays and lock dialogs.

    garage: where the carousel's start button sits, as (anchor, offset, size); the lock overlays
    then cover it, each with the button that unlocks the car on show (a video, or its price in
    coins), and the multiplier panel names what it is."""
    holder = ui("Wallet", canvas, (0.5, 0.5), (0, 0), (1280, 720))
    coin = ui("Balance", balance_parent, balance_anchor, balance_offset, (220, 56))
    sprite(ui("Coin", coin, (0, 0.5), (28, 0), (48, 48)), "Coin")
    balance = text("Amount", coin, "0", (0, 0.5), (64, 0), (150, 48), 32, GOLD, 3, shadow=True,
                   pivot=(0, 0.5))
    controller = holder.ref("RewardedVideoController")

    if garage is None:
        multiplier_panel = ui("MultiplierPanel", holder, (0.5, 0.5), (0, 120), (260, 48),
                              active=False)
        sprite(multiplier_panel, None, [0, 0, 0, 0.5])
        multiplier = text("Multiplier", multiplier_panel, "1", (0.5, 0.5), (0, 0), (240, 44), 28,
                          GOLD)

        simple_lock = ui("SimpleLock", holder, (0.5, 0.5), (0, 0), (120, 120), active=False)
        sprite(simple_lock, "Padlock")
        sprite(ui("Video", simple_lock, (1, 0), (-10, 10), (48, 48)), "Video")
        shop_lock = ui("ShopLock", holder, (0.5, 0.5), (0, 0), (120, 120), active=False)
        sprite(shop_lock, "Padlock")
        sprite(ui("Coin", shop_lock, (1, 0), (-10, 10), (48, 48)), "Coin")
        lock_price = None
    else:
        anchor, offset, size = garage
        multiplier_panel = ui("MultiplierPanel", holder, (0.5, 1), (0, -178), (460, 44),
                              active=False)
        sprite(multiplier_panel, "Rounded", [0.05, 0.07, 0.12, 0.72])
        text("Caption", multiplier_panel, "Reward multiplier", (0.5, 0.5), (-60, 0), (320, 40),
             24, [0.85, 0.9, 1, 1], 5)
        multiplier = text("Multiplier", multiplier_panel, "1", (0.5, 0.5), (162, 0), (100, 40),
                          28, GOLD, 3)
        # A padlock on the car, and over the start button, a little larger, the way to open it:
        # a locked car cannot be driven, the click lands on its unlock button instead.
        def lock_overlay(name):
            o = ui(name, holder, (0.5, 0.5), (0, 0), (1280, 720), active=False)
            sprite(ui("Padlock", o, (0.5, 0.5), (0, 40), (96, 96)), "Padlock")
            sprite(ui("Cover", o, anchor, offset, (size[0] + 20, size[1] + 16)), "Rounded",
                   [0.08, 0.1, 0.16, 0.95])
            return o

        simple_lock = lock_overlay("SimpleLock")
        button("Unlock", simple_lock, "UNLOCK", [{"target": controller,
                                                 "op": "ShowSimpleLockDialog"}],
               anchor, offset, size, (0.85, 0.45, 0.15, 1), 30, icon="Video")
        shop_lock = lock_overlay("ShopLock")
        # "Buy" at the left, the price in coins at the right.
        buy = ui("Buy", shop_lock, anchor, offset, size)
        sprite(buy, "ButtonWide", [0.2, 0.45, 0.85, 1])
        buy.add("Button", onClick=[{"target": controller, "op": "ShowShopLockDialog"}])
        text("Caption", buy, "Buy", (0, 0.5), (18, 0), (120, size[1]), 26, WHITE, 3,
             pivot=(0, 0.5))
        lock_price = text("Price", buy, "0", (1, 0.5), (-48, 0), (100, size[1]), 30, GOLD, 5,
                          pivot=(1, 0.5))
        sprite(ui("Coin", buy, (1, 0.5), (-26, 0), (34, 34)), "Coin")

    reward_root, reward_box = panel("RewardDialog", holder, (520, 340), "REWARD")
    sprite(ui("Gift", reward_box, (0.5, 0.5), (-80, 20), (96, 96)), "Gift")
    amount = text("Amount", reward_box, "+0", (0.5, 0.5), (60, 20), (220, 80), 48, GOLD)

    simple_root, simple_box = panel("SimpleLockDialog", holder, (560, 340), "UNLOCK")
    text("Question", simple_box, "Watch a video to unlock?", (0.5, 0.5), (0, 20), (500, 60), 28)

    shop_root, shop_box = panel("ShopLockDialog", holder, (560, 340), "BUY")
    if lock_price is None:
        text("Question", shop_box, "Buy it for", (0.5, 0.5), (-80, 40), (240, 50), 28)
        lock_price = text("Price", shop_box, "0", (0.5, 0.5), (90, 40), (160, 50), 32, GOLD)
    else:
        # The price is on the button that opened this; here, what it takes from the wallet.
        text("Question", shop_box, "Buy this car?", (0.5, 0.5), (0, 40), (500, 50), 30)
    text("Caption", shop_box, "Your wallet:", (0.5, 0.5), (-80, -10), (240, 40), 22)
    buy_price = text("BuyPrice", shop_box, "-0", (0.5, 0.5), (90, -10), (160, 40), 24,
                     [1, 0.45, 0.4, 1])
    # Says why the purchase was refused, beside the deny sound.
    not_enough = text("NotEnough", shop_box, "", (0.5, 0.5), (0, -50), (500, 34), 24,
                      [1, 0.45, 0.4, 1])

    for box, yes_op, no_op, yes_text in (
            (reward_box, "RewardDialogYes", "CloseRewardDialog", "CLAIM"),
            (simple_box, "SimpleLockDialogYes", "CloseSimpleLockDialog", "WATCH"),
            (shop_box, "ShopLockDialogYes", "CloseShopLockDialog", "BUY")):
        button("Yes", box, yes_text, [{"target": controller, "op": yes_op}], (0.5, 0), (-120, 60),
               (200, 84), (0.2, 0.7, 0.35, 1))
        button("No", box, "CLOSE", [{"target": controller, "op": no_op}], (0.5, 0), (120, 60),
               (200, 84), (0.6, 0.6, 0.65, 1))

    holder.add("RewardedVideoController",
               lockItems=lock_items, firstItemIndex=first_lock,
               itemsRewardMultiplier=multipliers or [1, 1.25, 1.25, 2, 3, 4, 5],
               multiplierLabel=multiplier.ref("Label"),
               currencyLabel=balance.ref("Label"),
               currentLockItemPriceLabel=lock_price.ref("Label"),
               buyPriceLabel=buy_price.ref("Label"),
               simpleLockUI=simple_lock.ref(), simpleLockDialogUI=simple_root.ref(),
               shopLockUI=shop_lock.ref(), shopLockDialogUI=shop_root.ref(),
               rewardDialogUI=reward_root.ref(), rewardAmountLabel=amount.ref("Label"),
               videoRewardAmount=2000,
               successSound="sound:Success", denySound="sound:Deny",
               notEnoughLabel=not_enough.ref("Label"))
    return holder


def sound_player(roots, extra_sources=()):
    audio = Obj("Audio")
    audio.add("SoundSource")  # one-shots
    loop = Obj("Loop", audio).add("SoundSource", loop=True)
    sources = [audio.ref("SoundSource"), loop.ref("SoundSource")] + list(extra_sources)
    audio.add("AudioPlayer", oneShotSoundsSource=audio.ref("SoundSource"),
              loopSoundSource=loop.ref("SoundSource"), sources=sources)
    roots.append(audio)
    return audio


# --- Menu ---------------------------------------------------------------------------------------

AD_IDS = {"bannerID": "00000000000000b1", "interstitialID": "00000000000000a1",
          "rewardedID": "00000000000000c1"}
STORE_URL = "https://play.google.com/store/apps/details?id=com.metrodrive.game"


def ads_holder():
    """The ads facade, its backend and the card that shows their ads, kept across scenes."""
    ads = Obj("Ads")
    ads.add("AdsManager", dntDestroyOnLoad=True, useRewardBasedVideo=True,
            timeBetweenIntBanner=60, **AD_IDS)
    ads.add("AppLovinMediationManager")
    card = ui("Card", ads, (0.5, 0.5), (0, 0), (1280, 720))
    sprite(card, None, [0.06, 0.06, 0.09, 1])
    card.add("Button", onClick=[])  # an ad takes the whole screen
    frame = ui("Frame", card, (0.5, 0.5), (0, 40), (760, 420))
    sprite(frame, "Panel", [0.9, 0.95, 1, 1])
    sprite(ui("Picture", frame, (0.5, 0.5), (0, 30), (180, 180)), "Advert")
    title = text("Title", frame, "Advert", (0.5, 1), (0, -40), (700, 60), 40, GOLD)
    countdown = text("Countdown", frame, "", (0.5, 0), (0, 50), (700, 50), 30)
    close = button("Close", card, "Skip", [{"target": ads.ref("AdCard"), "op": "Close"}],
                   (1, 1), (-150, -60), (240, 84), (0.75, 0.2, 0.2, 1))
    # The strip sits on the screen's bottom edge; the rest of the UI keeps above it.
    strip = ui("Banner", ads, (0.5, 0), (0, 40), (728, 80), safe_area=False)
    portrait(strip, size=(720, 80))
    sprite(strip, None, [0.12, 0.12, 0.16, 0.92])
    text("Text", strip, "Advert - Metrodrive: drive the city", (0.5, 0.5), (0, 0), (700, 70), 24)
    ads.add("AdCard", card=card.ref(), titleLabel=title.ref("Label"),
            countdownLabel=countdown.ref("Label"), closeLabel=close.path + "/Caption#Label",
            banner=strip.ref())
    return ads


def timed_reward(parent, name, reward_type, item_index, period, x, icon, caption):
    b = ui(name, parent, (0, 0), (x, 145), (170, 220))
    sprite(b, None, [0.1, 0.12, 0.17, 0.9])
    text("Caption", b, caption, (0.5, 1), (0, -18), (160, 30), 22, GOLD)
    glow = ui("Effect", b, (0.5, 0.5), (0, 10), (130, 130))
    sprite(glow, "Glow")
    sprite(ui("Icon", b, (0.5, 0.5), (0, 10), (84, 84)), icon)
    bar_back = ui("BarBack", b, (0.5, 0), (0, 42), (140, 14))
    sprite(bar_back, "Bar", [0, 0, 0, 0.5])
    bar = ui("Bar", b, (0.5, 0), (0, 42), (140, 14))
    sprite(bar, "Bar", [0.35, 0.85, 0.45, 1])
    timer = text("Timer", b, "", (0.5, 0), (0, 18), (160, 28), 22)
    b.add("TimeBasedItem", itemIndex=item_index, timeBetweenOperations=period, available=True,
          rewardType=reward_type, timeIndicator=bar.ref("Sprite"), availableEffect=glow.ref(),
          timerLabel=timer.ref("Label"))
    b.add("Button", onClick=[call(b, "TimeBasedItem", "ShowUserDialog")])
    return b


def menu_scene():
    roots = [settings_holder()]

    # The backdrop: the starter train and a car on a platform among a few blocks, the camera
    # circling them when nobody drags it.
    world = Obj("Showcase")
    roots.append(world)
    block("Ground", world, (0, -0.5, 0), (200, 1, 200), "Grass")
    block("Platform", world, (0, 0.25, 0), (16, 0.5, 16), "Concrete")
    # A street behind the platform, from the City's road pieces.
    road = Obj("Road", world)
    for k in range(10):
        x = -90 + 20 * k
        Obj("Lane%d" % k, road, position=[x, 0, 15], rotation=[0, 90, 0],
            model="model:road_lane")
        for side, yaw in ((1, -90), (-1, 90)):
            Obj("Pavement%d" % (2 * k + (side > 0)), road, position=[x, 0, 15 + side * 6],
                rotation=[0, yaw, 0], model="model:road_pavement")
    train = Obj("Train", world, position=[-3, 0.5, 0])
    train_body(train)
    car = Obj("Car", world, position=[4, 0.5, 1], rotation=[0, -25, 0])
    car_body(car, "CarRed", wheels=False)
    rng = random.Random(4)
    for i in range(14):
        angle = i / 14 * 2 * math.pi
        distance = 34 + rng.random() * 14
        height = 8 + rng.random() * 26
        x, z = math.sin(angle) * distance, math.cos(angle) * distance
        building("Tower%d" % i, world, (x, height / 2, z), (9, height, 9), i, collider=False)
    # A shallow look keeps the towers upright on screen: looking down makes them lean apart.
    focus = Obj("Focus", world, position=[0, 3, 0])
    cam = camera("Camera", (0, 5.1, -16.9), (7, 0, 0), (0.55, 0.75, 0.95, 1))
    cam.add("CameraRotate", targetObject=focus.ref(), averageDistance=17, minDistance=8,
            maxDistance=30, xSpeed=80, yMinLimit=5, yMaxLimit=40, rotateOnOff=1)
    roots.append(cam)
    sun(roots)

    canvas = ui("Canvas", None, (0.5, 0.5), (0, 0), (1280, 720))
    roots.append(canvas)
    # Every button of the menu clicks.
    clicks = Obj("Clicks")
    clicks.add("SoundSource")
    roots.append(clicks)
    canvas.add("ButtonClickSound", source=clicks.ref("SoundSource"), clip="sound:Click")
    # In portrait the title goes below the balance and the record, the modes stand in a column,
    # the timed rewards in a row above the channel and store buttons.
    portrait(text("Title", canvas, "METRODRIVE", (0.5, 1), (0, -70), (900, 90), 72,
                  [1, 1, 1, 1], shadow=True), offset=(0, -190), size=(700, 90))
    portrait(text("Subtitle", canvas, "Drive the metro. Drive the city.", (0.5, 1), (0, -130),
                  (900, 40), 26, [0.9, 0.95, 1, 1], shadow=True), offset=(0, -250),
             size=(700, 40))

    # Each mode's own record: a distance, a passenger count and a distance are not comparable.
    best = ui("Best", canvas, (1, 1), (-150, -70), (270, 112))
    sprite(best, None, [0.05, 0.07, 0.12, 0.55])  # readable over any building
    sprite(ui("Trophy", best, (0, 1), (28, -28), (48, 48)), "Trophy")
    text("Caption", best, "BEST", (0, 1), (64, -14), (120, 26), 20, WHITE, 3, pivot=(0, 0.5))
    for row, (mode, key) in enumerate(MENU_RECORDS):
        y = -40 - row * 26
        text(mode.replace(" ", "") + "Name", best, mode, (0, 1), (64, y), (110, 26), 18, WHITE,
             3, pivot=(0, 0.5))
        record = text(mode.replace(" ", "") + "Record", best, "0", (0, 1), (176, y), (84, 26),
                      22, GOLD, 3, pivot=(0, 0.5))
        record.add("LoadBestScore", recordKey=key, bestScore=record.ref("Label"))

    # The row sits high enough that the reward cards below stay clear of it with the banner up.
    modes = portrait(ui("Modes", canvas, (0.5, 0.5), (0, 0), (1000, 140)), offset=(0, 80),
                     size=(320, 400))
    metro = scene_button("Metro", modes, "METRO", "Metro", anchor=(0.5, 0.5), offset=(-330, 0),
                         size=(300, 110), color=(0.15, 0.45, 0.9, 1), font=32, icon="Train")
    portrait(metro, offset=(0, 130))
    # The menu's one lock item is the Metro drive, which is always open.
    metro_lock = ui("Lock", metro, (1, 1), (-20, -20), (44, 44), active=False)
    sprite(metro_lock, "Padlock")
    metro.add("LockItem", typeLock=0, lockOnStart=False, useGlobalLock=False,
              localLockUI=metro_lock.ref())
    portrait(scene_button("MetroRush", modes, "METRO RUSH", "Metro Rush", anchor=(0.5, 0.5),
                          offset=(0, 0), size=(300, 110), color=(0.85, 0.35, 0.15, 1), font=30,
                          icon="Train"))
    portrait(scene_button("City", modes, "CITY", "City", anchor=(0.5, 0.5), offset=(330, 0),
                          size=(300, 110), color=(0.2, 0.65, 0.3, 1), font=32, icon="Car"),
             offset=(0, -130))

    rewards = ui("Rewards", canvas, (0, 0), (0, 0), (1280, 720), pivot=(0, 0))
    wallet_holder = wallet(canvas, canvas, (0, 1), (130, -50), [metro.ref("LockItem")],
                           MENU_FIRST_LOCK)
    portrait(timed_reward(rewards, "Free", 0, 0, 3600, 110, "Gift", "FREE"), (0.5, 0), (-95, 430))
    portrait(timed_reward(rewards, "Video", 1, 1, 1800, 300, "Video", "VIDEO"), (0.5, 0),
             (95, 430))

    # The channel button pays once, a second after its link is opened.
    channel = portrait(ui("Channel", canvas, (1, 0), (-200, 175), (340, 110)), (0.5, 0), (0, 190))
    sprite(channel, "ButtonWide", [0.16, 0.45, 0.7, 1])
    sprite(ui("Icon", channel, (0, 0.5), (54, 0), (84, 84)), "Telegram")
    main_text = text("Main", channel, "", (0, 0.5), (104, 16), (226, 56), 20, WHITE, 3,
                     pivot=(0, 0.5))
    reward_text = text("Reward", channel, "", (0, 0.5), (104, -30), (226, 30), 24, GOLD, 3,
                       pivot=(0, 0.5))
    channel.add("CustomReward")
    channel.add("TelegramButton", uiType=1, ruURL="https://t.me/metrodrive_ru",
                otherURL="https://t.me/metrodrive", mainTextWidget=main_text.ref("Label"),
                rewardTextWidget=reward_text.ref("Label"), rewardValue=500, rewardDelay=1,
                giveRewardEvent=[call(channel, "CustomReward", "GiveCustomReward")])
    channel.add("Button", onClick=[call(channel, "TelegramButton", "OnClick")])

    store = portrait(button("Store", canvas, "RATE US", [], (1, 0), (-200, 65), (340, 84),
                            (0.85, 0.6, 0.1, 1), 28, icon="Store"), (0.5, 0), (-110, 65),
                     (320, 84))
    store.add("OpenUrl", andoidURL=STORE_URL,
              iosURL="https://apps.apple.com/app/metrodrive/id0000000000",
              wp8URL="https://www.microsoft.com/store/apps/metrodrive")
    store.components[2]["onClick"] = [call(store, "OpenUrl", "OnClick")]

    # The wallet's dialogs go last, so they lie over everything else of the menu; the loading
    # overlay and the ads lie over all (they are kept across scenes, which draw after).
    # In portrait it shares the bottom row with the store button.
    portrait(button("Settings", canvas, "SETTINGS",
                    [{"target": "/SettingsUI#SettingsPanel", "op": "Open"}], (0.5, 0), (0, 65),
                    (260, 84), (0.35, 0.38, 0.48, 1), 26), (0.5, 0), (170, 65), (220, 84))
    canvas.children.remove(wallet_holder)
    canvas.children.append(wallet_holder)
    roots.append(settings_panel())
    roots.append(music("MenuLoop"))
    roots.append(focus_navigator(False))
    roots.append(loading_screen())
    roots.append(ads_holder())

    return {"objects": [o.to_json() for o in roots],
            "render": {"fog": True, "fogColor": [0.62, 0.76, 0.92, 1], "fogDensity": 0.008,
                       "sky": "material:Day"}}


# --- City ---------------------------------------------------------------------------------------

# Every text of the City drive that this generator adds for the drive's goal and recovery.
CITY_TEXTS = {
    "reset": "RESET",
    "stuck": "Stuck? Back to the road",
    "goal": "Pick up fares at the kerb and fuel on the road: stop on them",
    "keys": "Up/W gas  Down/S brake, held at a stand: reverse  Left/A Right/D steer  "
            "Space hand brake  Esc pause",
    "touch": "Arrows steer  Green pedal gas  Red pedal brake, held at a stand: reverse  "
             "(!) hand brake",
    "tilt": "Steer with the mouse",
    "tiltTouch": "Tilt the phone to steer",
}

# The garage's cars, in the carousel's order: name, object name, body (CAR_MODELS), top speed
# (mph), engine force (N: the faster cars pull harder too), mass (kg), lock. None: always open; ("Shop", price): bought
# with coins; ("Simple",): a rewarded video opens it. Their lock items are stored as lockitem_20,
# lockitem_21, ... in this order (players' saves hold those keys, so the order stays), and the
# drive pays by the car's index in CITY_MULTIPLIERS. The first car to buy costs about what two or
# three drives earn.
CITY_CARS = [
    # The starter keeps its object's name: saves, scripts and docs know it.
    ("Red Hatch", "PlayerCar", "CarRed", 70, 7000, 1500, None),
    ("Yellow Van", "PlayerCarYellow", "CarYellow", 76, 8000, 1700, ("Shop", 500)),
    ("Blue Sedan", "PlayerCarBlue", "CarBlue", 84, 8600, 1500, ("Simple",)),
    ("White Coupe", "PlayerCarWhite", "CarCoupe", 96, 10000, 1450, ("Shop", 3000)),
]
# By car index, as the Metro's trains.
CITY_CAR_MULTIPLIERS = [1, 1.25, 1.25, 2]
# The wallet's table: the drive reads entry N for car N; a lock item shows the entry before its
# stored number (lockitem_20 shows entry 19), so entries 19 on repeat the cars' own.
CITY_MULTIPLIERS = (CITY_CAR_MULTIPLIERS + [1] * (CITY_FIRST_LOCK - 1 - len(CITY_CAR_MULTIPLIERS))
                    + CITY_CAR_MULTIPLIERS)


def city_car_caption(car, multiplier):
    return "{}   top speed {} mph   earns x{:g}".format(car[0], car[3], multiplier)


HALF = 120          # the city spans -HALF..HALF in x and z
ROADS = (-80, 0, 80)  # road centre lines, both ways
ROAD_WIDTH = 12
LANE = 3            # a lane's centre from the road's centre line
PIT = (16, 64, -64, -16)  # the lake's pit: x from, x to, z from, z to
PIT_DEPTH = 5
RAMP_X = (34, 46)
UNDERWATER_LEVEL = -2
WATER_Y = -1.5


def ground(world):
    g = Obj("Ground", world)
    x0, x1, z0, z1 = PIT
    pieces = [("West", -HALF, x0, -HALF, HALF), ("East", x1, HALF, -HALF, HALF),
              ("North", x0, x1, z1, HALF), ("South", x0, x1, -HALF, z0)]
    for name, ax, bx, az, bz in pieces:
        block(name, g, ((ax + bx) / 2, -0.5, (az + bz) / 2), (bx - ax, 1, bz - az), "Grass")
    block("LakeBed", g, ((x0 + x1) / 2, -PIT_DEPTH - 0.5, (z0 + z1) / 2),
          (x1 - x0, 1, z1 - z0), "Sand")
    # Two ramps meet at the bottom of the lake: one down from its north shore, one back up to
    # its south shore.
    middle = (z0 + z1) / 2
    for name, top_z in (("RampIn", z1), ("RampOut", z0)):
        run = abs(top_z - middle)
        length = math.hypot(run, PIT_DEPTH)
        slope = math.degrees(math.atan2(PIT_DEPTH, run))
        # Pitch is about x; a positive pitch tips the forward end down, so the ramp whose high
        # end lies towards +z is pitched up (negative).
        pitch = -slope if top_z > middle else slope
        centre_z = (top_z + middle) / 2
        normal_y = math.cos(math.radians(slope))
        normal_z = math.sin(math.radians(slope)) * (-1 if top_z > middle else 1)
        centre = ((RAMP_X[0] + RAMP_X[1]) / 2, -PIT_DEPTH / 2 - 0.5 * normal_y,
                  centre_z - 0.5 * normal_z)
        o = Obj(name, g, position=r(list(centre)), rotation=r([pitch, 0, 0]),
                scale=r([RAMP_X[1] - RAMP_X[0], 1, length + 0.4]))
        mesh(o, "Box", "Concrete")
        o.add("BoxCollider")
    # The surface only shows the water; WaterZone (lake()) is what it does.
    return Obj("Water", g, position=r([(x0 + x1) / 2, WATER_Y, (z0 + z1) / 2]),
               scale=r([x1 - x0, 1, z1 - z0]), model="model:water")


# The shore pieces of tools/models/lake.py: a bank's length and how far a corner reaches along
# each side from the lake's corner.
BANK_PIECE = 8.0
BANK_CORNER = 6.5


def banks(shore):
    """The sloping banks and the sand round the lake, left open where the ramps come down.
    Looks only: the shore walls and the ramps keep the pit as it plays."""
    x0, x1, z0, z1 = PIT
    holder = Obj("Banks", shore)
    n = 0
    # Each corner and the way the lake lies from it (the model's lake is at +x and +z).
    for (x, z), yaw in (((x0, z0), 0), ((x0, z1), 90), ((x1, z1), 180), ((x1, z0), -90)):
        Obj("Corner%d" % n, holder, position=r([x, 0, z]), rotation=[0, yaw, 0],
            model="model:shore_corner")
        n += 1
    # Each side: its rim's line, which way the lake lies (the model's is +z), and the gap a
    # ramp needs. Banks run along x in the model.
    sides = [((x0, z0), (x1, z0), 0, RAMP_X), ((x0, z1), (x1, z1), 180, RAMP_X),
             ((x0, z0), (x0, z1), 90, None), ((x1, z0), (x1, z1), -90, None)]
    for (ax, az), (bx, bz), yaw, gap in sides:
        along_x = az == bz
        lo, hi = (ax, bx) if along_x else (az, bz)
        runs = [(lo + BANK_CORNER, hi - BANK_CORNER)]
        if gap:
            runs = [(runs[0][0], gap[0]), (gap[1], runs[0][1])]
        for a, b in runs:
            centres, stretch = fill(a, b, BANK_PIECE)
            for t in centres:
                position = [t, 0, az] if along_x else [ax, 0, t]
                Obj("Bank%d" % n, holder, position=r(position), rotation=[0, yaw, 0],
                    scale=[r(stretch), 1, 1], model="model:shore_bank")
                n += 1


def lake(world):
    """The lake as the game plays it: shore walls round the pit, so nothing drives out under the
    ground, and the water itself, which slows what goes in and puts drowned cars back on the
    road with a splash."""
    x0, x1, z0, z1 = PIT
    shore = Obj("Shore", world)
    low, high = -PIT_DEPTH - 1, 0
    for name, ax, bx, az, bz in (("West", x0 - 1, x0, z0 - 1, z1 + 1),
                                 ("East", x1, x1 + 1, z0 - 1, z1 + 1),
                                 ("North", x0, x1, z1, z1 + 1),
                                 ("South", x0, x1, z0 - 1, z0)):
        block(name, shore, ((ax + bx) / 2, (low + high) / 2, (az + bz) / 2),
              (bx - ax, high - low, bz - az), "Sand")
    banks(shore)
    volume = Obj("WaterVolume", world, position=r([(x0 + x1) / 2, (-PIT_DEPTH + WATER_Y) / 2,
                                                   (z0 + z1) / 2]))
    volume.add("BoxCollider", isTrigger=True, size=r([x1 - x0, WATER_Y + PIT_DEPTH, z1 - z0]))
    volume.add("SoundSource", volume=0.9)
    volume.add("WaterZone", underwaterHeight=UNDERWATER_LEVEL, waterDrag=1.5, recoverSeconds=2,
               splash="sound:Splash", splashSource=volume.ref("SoundSource"))
    return volume


# Fuel cans on the lane and fares waiting at the kerb along the street loops: loop, kind, the
# lane point, the kerb side (a unit step towards the kerb).
STREET_ITEMS = [
    ("SouthEast", "Fare", (LANE, -60), (1, 0)),
    ("SouthEast", "Fuel", (40, -LANE), (0, -1)),
    ("SouthEast", "Fare", (80 - LANE, -30), (-1, 0)),
    ("SouthEast", "Fare", (50, -80 + LANE), (0, 1)),
    ("SouthEast", "Fuel", (20, -80 + LANE), (0, 1)),
    ("NorthEast", "Fare", (LANE, 40), (1, 0)),
    ("NorthEast", "Fuel", (40, 80 - LANE), (0, -1)),
    ("NorthEast", "Fare", (80 - LANE, 20), (-1, 0)),
    ("SouthWest", "Fare", (-80 + LANE, -40), (1, 0)),
    ("SouthWest", "Fuel", (-40, -LANE), (0, -1)),
    ("SouthWest", "Fare", (-20, -80 + LANE), (0, 1)),
]
FUEL_RESPAWN = 600   # seconds: a can is taken once in a drive
FARE_RESPAWN = 45


def street_items(world):
    """The City's goal: stop on a fuel can to refuel, stop by a waiting fare to take them on
    (the pick-up rules of the Metro; a car has no doors, so standing is enough)."""
    holder = Obj("StreetItems", world)
    for i, (loop, kind, (x, z), (kx, kz)) in enumerate(STREET_ITEMS):
        spot = Obj("%s%d" % (kind, i), holder, position=r([x, 0, z]))
        path = spot.path + "/Item"
        if kind == "Fuel":
            item = Obj("Item", spot, tag="Fuel", position=[0, 1.3, 0])
            item.add("SphereCollider", isTrigger=True, radius=3.5)
            item.add("PickUpItem", variants=["sprite:Fuel"], renderer=path + "/Look#SpriteRenderer",
                     ItemSpawn=spot.ref("PickUpItemsSpawn"), tagForFuel="Fuel",
                     tagForPickUpItems="Passenger", speed=0.5, isRotate=True, isMoved=True,
                     collectWithoutCab=True)
            Obj("Look", item).add("SpriteRenderer", sprite="sprite:Fuel", size=[1.4, 1.4])
            respawn = FUEL_RESPAWN
        else:
            item = Obj("Item", spot, tag="Passenger", position=r([kx * 3.2, 0, kz * 3.2]))
            # The trigger reaches over the lane from the kerb.
            item.add("SphereCollider", isTrigger=True, radius=4.5, center=[0, 0.9, 0])
            looks = ["sprite:Passenger", "sprite:MetroPassengerGreen", "sprite:MetroPassengerRed"]
            item.add("PickUpItem", variants=looks, renderer=path + "/Look#SpriteRenderer",
                     ItemSpawn=spot.ref("PickUpItemsSpawn"), tagForFuel="Fuel",
                     tagForPickUpItems="Passenger", speed=0.5, isBillBoard=True,
                     collectWithoutCab=True)
            Obj("Look", item, position=[0, 0.9, 0]).add("SpriteRenderer", sprite=looks[0],
                                                         size=[1.1, 1.8])
            respawn = FARE_RESPAWN
        spot.add("PickUpItemsSpawn", itemModel=item.ref(), manualSpawner=False,
                 timeToRespawn=respawn)


def street_loops(world):
    """Each block quadrant's inner lanes as a clockwise loop, turning right at every corner: with
    the traffic's ring they cover every lane of the city. No traffic runs on them; they are the
    road points a car is put back on, and the streets the fuel cans and fares wait along."""
    loops = Obj("Streets", world)
    circuits = {}
    a, b = LANE, 80 - LANE
    for name, (sx, sz) in (("NorthEast", (1, 1)), ("SouthEast", (1, -1)),
                           ("SouthWest", (-1, -1))):
        # Clockwise seen from above: up the west side, along the north, down the east.
        xs = sorted((sx * a, sx * b))
        zs = sorted((sz * a, sz * b))
        corners = [(xs[0], zs[0]), (xs[0], zs[1]), (xs[1], zs[1]), (xs[1], zs[0])]
        loop = Obj(name, loops)
        refs = []
        for i, (x, z) in enumerate(corner_route(corners)):
            refs.append(Obj("%d" % i, loop, position=r([x, 0.5, z])).ref())
        loop.add("WaypointCircuit", waypoints=refs)
        circuits[name] = loop
    return circuits


# The road pieces of tools/models/road.py: their lengths along the road, metres.
LANE_PIECE = 20.0
CROSSING_PIECE = 8.0
PAVEMENT_PIECE = 20.0
PAVEMENT_WIDTH = 3.0
PAVEMENT_TOP = 0.14  # the slabs' height, as tools/models/road.py makes them
PAVEMENT_TOP = 0.14


def fill(a, b, length):
    """Equal pieces filling a..b, each near `length` long: their centres and their stretch."""
    n = max(1, int(round((b - a) / length)))
    step = (b - a) / n
    return [a + step * (k + 0.5) for k in range(n)], step / length


def spans(crossing, margin):
    """The stretches of a road line between the roads `crossing` it, `margin` clear of each."""
    stops = [-HALF] + [v for c in crossing for v in (c - margin, c + margin)] + [HALF]
    return [(stops[k], stops[k + 1]) for k in range(0, len(stops), 2)]


def roads(world):
    """The streets from their pieces: a junction where two roads cross, a zebra crossing on
    each road into it, lanes between, and kerbed pavements along both sides that stop where a
    road crosses. The lanes, crossings and junctions are looks only (the ground under them is
    what cars drive on); the pavements are solid."""
    streets = Obj("Roads", world)
    half = ROAD_WIDTH / 2
    n = 0

    def piece(model, along, line, east_west, yaw, stretch):
        nonlocal n
        x, z = (along, line) if east_west else (line, along)
        o = Obj("%s%d" % (model.split("_")[1].capitalize(), n), streets, position=r([x, 0, z]),
                rotation=[0, r(yaw), 0], scale=[1, 1, r(stretch)], model="model:" + model)
        n += 1
        return o

    for c in ROADS:
        for east_west in (False, True):
            turn = 90 if east_west else 0  # the pieces run along z
            for a, b in spans(ROADS, half):
                lanes_from, lanes_to = a, b
                if a > -HALF:  # a junction behind: its crossing faces it
                    piece("road_crossing", a + CROSSING_PIECE / 2, c, east_west, turn + 180, 1)
                    lanes_from += CROSSING_PIECE
                if b < HALF:
                    piece("road_crossing", b - CROSSING_PIECE / 2, c, east_west, turn, 1)
                    lanes_to -= CROSSING_PIECE
                centres, stretch = fill(lanes_from, lanes_to, LANE_PIECE)
                for t in centres:
                    piece("road_lane", t, c, east_west, turn, stretch)
            # Pavements: the north-south ones run on past the corners, the east-west ones
            # stop at them.
            clear = half + (PAVEMENT_WIDTH if east_west else 0)
            for side in (1, -1):
                # The model's kerb faces -x; turned to face this side's road.
                yaw = (-90 * side if east_west else (0 if side > 0 else 180))
                for a, b in spans(ROADS, clear):
                    centres, stretch = fill(a, b, PAVEMENT_PIECE)
                    for t in centres:
                        # Solid, so a wheel that mounts the kerb rides on the slabs rather
                        # than sinking through them.
                        piece("road_pavement", t, c + side * half, east_west, yaw,
                              stretch).add("BoxCollider",
                                           center=[PAVEMENT_WIDTH / 2, PAVEMENT_TOP / 2, 0],
                                           size=[PAVEMENT_WIDTH, PAVEMENT_TOP, PAVEMENT_PIECE])
    for cx in ROADS:
        for cz in ROADS:
            Obj("Junction%d" % n, streets, position=r([cx, 0, cz]), model="model:road_junction")
            n += 1


def garage_dressing(garage):
    """What makes the selection room a garage: a roller door in a hazard-striped frame on the far
    wall with lamps above it, a workbench under a tool board, stacked tyres and oil drums, and the
    bay's yellow lines round the turntable. For the eye only: nothing is solid or casts a
    shadow, so the car stays evenly lit."""
    parts = []

    def piece(name, primitive, material, center, size):
        o = shape(name, garage, primitive, material, center, size)
        o.components[0]["castShadows"] = False
        parts.append(o)

    wall = 1011.5  # the far wall's inner face
    piece("Door", "Box", "MetroRoof", (0, 3, wall - 0.1), (10, 6, 0.2))
    for k in range(11):
        piece("DoorRib%d" % k, "Box", "LampPost", (0, 0.35 + 0.53 * k, wall - 0.22),
              (10, 0.07, 0.06))
    for side in (-1, 1):
        piece("DoorPost%d" % (side + 1), "Box", "CarYellow", (side * 5.3, 3.2, wall - 0.15),
              (0.6, 6.4, 0.3))
    piece("DoorLintel", "Box", "CarYellow", (0, 6.55, wall - 0.15), (11.2, 0.5, 0.3))
    for k, x in enumerate((-9, 0, 9)):
        piece("Lamp%d" % k, "Box", "Lamp", (x, 9.2, wall - 0.2), (3.2, 0.25, 0.3))
    # The bench along the left wall, its tools on a board above.
    piece("Bench", "Box", "BuildingB", (-13.8, 0.45, 1004), (1.2, 0.9, 6))
    piece("BenchTop", "Box", "TreeTrunk", (-13.8, 0.96, 1004), (1.4, 0.12, 6.2))
    piece("ToolBoard", "Box", "Sand", (-14.45, 2.6, 1004), (0.06, 2, 5))
    for k in range(5):
        piece("Tool%d" % k, "Box", "LampPost", (-14.38, 2.5 + 0.25 * (k % 2), 1002.3 + 0.85 * k),
              (0.08, 1.0 - 0.12 * (k % 3), 0.16))
    # Tyres in stacks and drums along the right wall.
    for stack, z in enumerate((1003, 1005)):
        for k in range(4 - stack):
            piece("Tyre%d%d" % (stack, k), "Cylinder", "Tyre", (13.6, 0.15 + 0.3 * k, z),
                  (1.3, 0.14, 1.3))
    for k, (z, material) in enumerate(((996.5, "Barrel"), (997.8, "CarRed"), (997.1, "Barrel"))):
        x = 13.9 if k < 2 else 12.8
        piece("Drum%d" % k, "Cylinder", material, (x, 0.45, z), (0.9, 0.45, 0.9))
    # The bay's lines.
    for side in (-1, 1):
        piece("BayLine%d" % (side + 1), "Box", "CarYellow", (side * 5.5, 0.011, 1000),
              (0.18, 0.02, 11))
    piece("BayLineBack", "Box", "CarYellow", (0, 0.011, 1005.5), (11.18, 0.02, 0.18))
    return parts


def blocks_of_buildings(world):
    """Towers on every block but the park and the lake, seeded so the city stays the same."""
    city = Obj("Buildings", world)
    rng = random.Random(11)
    edges = [-HALF, -80, 0, 80, HALF]
    n = 0
    for xi in range(4):
        for zi in range(4):
            x0, x1 = edges[xi] + ROAD_WIDTH / 2 + 3, edges[xi + 1] - ROAD_WIDTH / 2 - 3
            z0, z1 = edges[zi] + ROAD_WIDTH / 2 + 3, edges[zi + 1] - ROAD_WIDTH / 2 - 3
            if xi == 0:
                x0 += 14  # keep the border clear
            if xi == 3:
                x1 -= 14
            if zi == 0:
                z0 += 14
            if zi == 3:
                z1 -= 14
            cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
            if (xi, zi) in ((1, 2), (2, 1)):  # the park and the lake
                continue
            if zi == 0:  # the works by the southern border: low sheds
                w = (x1 - x0) / 2 - 4
                for k in range(2 if w >= 4 else 0):
                    block("Shed%d" % n, city, (x0 + w / 2 + 2 + k * (w + 4), 3, cz),
                          (w, 6, z1 - z0), "Concrete")
                    n += 1
                continue
            across, along = max(1, int((x1 - x0) // 24)), max(1, int((z1 - z0) // 24))
            w = (x1 - x0) / across
            d = (z1 - z0) / along
            for a in range(across):
                for b in range(along):
                    height = 10 + rng.random() * (40 if (xi, zi) in ((1, 1), (2, 2)) else 18)
                    size = (max(4, w - 6 - rng.random() * 4), height,
                            max(4, d - 6 - rng.random() * 4))
                    building("Tower%d" % n, city,
                             (x0 + w * (a + 0.5), height / 2, z0 + d * (b + 0.5)), size,
                             rng.randrange(4))
                    n += 1


# The facades of tools/models/buildings.py: footprint (x, z) and height, metres.
BUILDING_MODELS = [("building_a", 18, 14, 12.8), ("building_b", 15, 15, 22.4),
                   ("building_c", 22, 16, 9.6), ("building_d", 14, 14, 35.2)]


def building(name, parent, center, size, pick, collider=True):
    """A solid block of the given size whose look is the facade model nearest its height,
    stretched to fit; `pick` varies the choice among equally tall ones."""
    o = Obj(name, parent, position=r([center[0], 0, center[2]]))
    if collider:
        o.add("BoxCollider", center=r([0, size[1] / 2, 0]), size=r(list(size)))
    ranked = sorted(BUILDING_MODELS, key=lambda m: abs(m[3] - size[1]))
    model, mx, mz, mh = ranked[pick % 2]
    Obj("Look", o, model="model:" + model, scale=r([size[0] / mx, size[1] / mh, size[2] / mz]))
    return o


def park(world):
    trees = Obj("Park", world)
    rng = random.Random(3)
    for i in range(18):
        x = -74 + 8 + rng.random() * 52
        z = 6 + 8 + rng.random() * 52
        tree = Obj("Tree%d" % i, trees, position=r([x, 0, z]))
        Obj("Look", tree, model="model:tree", rotation=[0, rng.random() * 360, 0])
        tree.add("BoxCollider", center=[0, 1.5, 0], size=[0.6, 3, 0.6])


def props(world):
    """Cones, barrels and lamps that stand until a vehicle comes close, then fall over."""
    things = Obj("Props", world)
    spots = []
    for c in ROADS:
        for k in (-60, -30, 30, 60):
            spots.append(("Cone", (c + ROAD_WIDTH / 2 + 1.5, k)))
            spots.append(("Lamp", (k, c - ROAD_WIDTH / 2 - 1)))
    for k in range(6):
        spots.append(("Barrel", (PIT[0] - 2, PIT[2] + 6 + k * 7)))
    for i, (kind, (x, z)) in enumerate(spots):
        # Cones and lamps stand on the pavement's top, barrels on the sand by the lake.
        y = 0.02 if kind == "Barrel" else PAVEMENT_TOP
        o = Obj("%s%d" % (kind, i), things, position=r([x, y, z]))
        if kind == "Cone":
            o.add("Rigidbody", mass=5, isKinematic=True)
            o.add("BoxCollider", center=[0, 0.4, 0], size=[0.5, 0.8, 0.5])
            Obj("Mesh", o, model="model:cone")
            radius = 1.5
        elif kind == "Barrel":
            o.add("Rigidbody", mass=40, isKinematic=True)
            o.add("BoxCollider", center=[0, 0.6, 0], size=[0.9, 1.2, 0.9])
            Obj("Mesh", o, model="model:barrel", scale=[1.4, 1.3, 1.4])
            radius = 2.5
        else:
            o.add("Rigidbody", mass=60, isKinematic=True)
            o.add("BoxCollider", center=[0, 2.5, 0], size=[0.3, 5, 0.3])
            Obj("Pole", o, model="model:street_lamp", scale=[1, 0.85, 1])
            radius = 2.5
        o.add("ActivateOnCollision", triggerRadius=radius)


def borders(world):
    """Push-back volumes inside each edge, each facing into the city."""
    edge = Obj("Borders", world)
    at = HALF - 8
    for name, position, yaw, size in (
            ("East", (at, 5, 0), -90, (2 * HALF, 10, 6)),
            ("West", (-at, 5, 0), 90, (2 * HALF, 10, 6)),
            ("North", (0, 5, at), 180, (2 * HALF, 10, 6)),
            ("South", (0, 5, -at), 0, (2 * HALF, 10, 6))):
        o = Obj(name, edge, position=r(list(position)), rotation=[0, yaw, 0])
        o.add("BoxCollider", isTrigger=True, size=r(list(size)))
        o.add("PlayerRespawner", respDistanceFromBorder=25)
        # A low fence shows where the city ends.
        shape("Fence", o, "Box", "Fence", (0, -4.4, -4), (2 * HALF, 1.2, 0.3))


def outskirts(world):
    """Beyond the border, for the eye only (nothing solid): fields to the horizon and the blocks
    of the suburbs in two rows all round, so the city does not end at its fence."""
    out = Obj("Outskirts", world)
    fields = shape("Fields", out, "Plane", "Grass", (0, -0.05, 0), (90, 1, 90))
    fields.components[0]["castShadows"] = False
    rng = random.Random(23)
    n = 0
    for row, distance in enumerate((150, 195)):
        for side in range(4):
            # North and south rows run corner to corner; east and west fill in between.
            span = distance if side < 2 else distance - 30
            t = -span
            while t <= span:
                if rng.random() > 0.2:
                    height = 12 + rng.random() * (30 + 15 * row)
                    size = (14 + rng.random() * 8, height, 14 + rng.random() * 8)
                    d = distance + rng.random() * 12
                    x, z = [(t, d), (t, -d), (d, t), (-d, t)][side]
                    building("Block%d" % n, out, (x, height / 2, z), size, rng.randrange(4),
                             collider=False)
                    n += 1
                t += 26 + rng.random() * 8


def fog_zones(world):
    zones = Obj("FogZones", world)
    clear = {"fogColor": [0.62, 0.76, 0.92, 1], "targetDensity": 0.004, "changeTimeSpeed": 0.8}
    # The roads have the city's own air; the park and the works their haze.
    for i, c in enumerate(ROADS):
        for name, center, size in (("ClearNS%d" % i, (c, 2, 0), (ROAD_WIDTH, 4, 2 * HALF)),
                                   ("ClearEW%d" % i, (0, 2, c), (2 * HALF, 4, ROAD_WIDTH))):
            o = Obj(name, zones, position=r(list(center)), scale=r(list(size)))
            mesh(o, "Box", "Zone")
            o.add("BoxCollider", isTrigger=True)
            o.add("FogTrigger", **clear)
    for name, center, size, color, density in (
            ("ParkHaze", (-40, 3, 40), (64, 6, 64), [0.62, 0.78, 0.6, 1], 0.03),
            ("WorksSmog", (0, 3, -101), (2 * HALF - 16, 6, 26), [0.52, 0.5, 0.47, 1], 0.04)):
        o = Obj(name, zones, position=r(list(center)), scale=r(list(size)))
        mesh(o, "Box", "Zone")
        o.add("BoxCollider", isTrigger=True)
        o.add("FogTrigger", fogColor=color, targetDensity=density, changeTimeSpeed=0.6)


def corner_route(corners):
    """Waypoints around a loop of lane corners: straight runs, each corner cut on a curve."""
    points = []
    n = len(corners)
    for i in range(n):
        a, c, b = corners[i - 1], corners[i], corners[(i + 1) % n]
        into = ((c[0] - a[0]), (c[1] - a[1]))
        length_in = math.hypot(*into)
        into = (into[0] / length_in, into[1] / length_in)
        out = ((b[0] - c[0]), (b[1] - c[1]))
        length_out = math.hypot(*out)
        out = (out[0] / length_out, out[1] / length_out)
        # Along the straight from the previous corner, then three points round this one.
        steps = int(length_in // 20)
        for k in range(1, steps):
            t = 12 + (length_in - 24) * k / steps
            points.append((a[0] + into[0] * t, a[1] + into[1] * t))
        points.append((c[0] - into[0] * 9, c[1] - into[1] * 9))
        points.append((c[0] + (out[0] - into[0]) * 3, c[1] + (out[1] - into[1]) * 3))
        points.append((c[0] + out[0] * 9, c[1] + out[1] * 9))
    return points


def yaw_of(dx, dz):
    return math.degrees(math.atan2(dx, dz))


def traffic(world):
    lanes = {
        # The ring road's outer lanes, anticlockwise seen from above.
        "Ring": [(80 + LANE, -80 - LANE), (80 + LANE, 80 + LANE), (-80 - LANE, 80 + LANE),
                 (-80 - LANE, -80 - LANE)],
        # Round the park, clockwise, on the inner lanes.
        "ParkLoop": [(-LANE, 80 - LANE), (-LANE, LANE), (-80 + LANE, LANE),
                     (-80 + LANE, 80 - LANE)],
    }
    t = Obj("Traffic", world)
    routes = []
    for name, corners in lanes.items():
        route = Obj(name, world)
        points = corner_route(corners)
        holder = Obj("Points", route)
        refs = []
        for i, (x, z) in enumerate(points):
            # A marker drawn only while waypoint debugging is on.
            p = Obj("%d" % i, holder, position=r([x, 0.5, z]), scale=[0.6, 0.6, 0.6])
            mesh(p, "Sphere", "Marker")
            p.add("Waypoint")
            refs.append(p.ref())
        spawn = Obj("Spawns", route)
        spawns = []
        for k, index in enumerate((1, len(points) // 3 + 1, 2 * len(points) // 3 + 1)):
            (x, z), (nx, nz) = points[index], points[index + 1]
            s = Obj("%d" % k, spawn, position=r([x, 0.3, z]),
                    rotation=r([0, yaw_of(nx - x, nz - z), 0]))
            spawns.append(s.ref())
        route.add("WaypointCircuit", waypoints=refs)
        route.add("WaypointRoute", spawnPoints=spawns, itemPerRoute=3, itemSpawnDelay=4)
        routes.append(route.ref("WaypointCircuit"))
    t.add("Traffic", isEnable=True, debugModeWaypoint=False, routes=routes,
          botsPrefabs=["template:BotBlue", "template:BotYellow", "template:BotWhite"])


def bot_template(name, color):
    bot = Obj(name, template=True, tag="AICars")
    bot.add("Rigidbody", mass=1400)
    bot.add("BoxCollider", center=[0, 0.95, 0], size=[1.8, 0.9, 4.2])
    bot.add("CarController", topSpeed=28)
    bot.add("WaypointProgressTracker", target=bot.path + "/Target", lookAheadDistance=7)
    bot.add("CarAIControl", m_CautiousMaxDistance=14, m_LateralWanderDistance=0.8,
            m_Driving=True, m_Target=bot.path + "/Target", canDrive=True)
    bot.add("BotVisibility")
    Obj("Target", bot)
    car_body(bot, color)
    return bot


def city_scene():
    roots = []
    templates = {}
    for name, color in (("BotBlue", "CarBlue"), ("BotYellow", "CarYellow"),
                        ("BotWhite", "CarWhite")):
        templates[name] = bot_template(name, color).to_json()
    # A fare's pop-up on the HUD: what the fare adds, drifting up and fading out.
    pop_up = Obj("PopUp", template=True)
    pop_up.add("RectTransform", anchor=[0.5, 0.5], offset=[0, 0], size=[240, 40])
    pop_up.add("Label", text="+20", fontSize=30, color=GOLD, alignment=4,
               shadow=list(TEXT_SHADOW))
    pop_up.add("ScoreTextScript", fadeTime=1.2)
    templates["PopUp"] = pop_up.to_json()

    roots.append(settings_holder())

    # --- the world, shown once the drive opens ---
    world = Obj("World", active=False)
    roots.append(world)
    ground(world)
    roads(world)
    blocks_of_buildings(world)
    park(world)
    props(world)
    borders(world)
    outskirts(world)
    fog_zones(world)
    traffic(world)
    water_volume = lake(world)
    street_loops(world)
    street_items(world)
    world.add("WorldEdge", floorHeight=-25, flipSeconds=3)

    # One car per garage choice, each with its own controller, sounds and recovery; the drive
    # opens the chosen one. The chase camera and the compass follow whichever it opened.
    chase_camera = world.ref() + "/ChaseCamera#ChaseCamera"
    players = []
    engine_layers = []
    for _, name, color, speed, force, mass, _ in CITY_CARS:
        player = Obj(name, world, tag="Player", active=False, position=[LANE, 0.1, -40])
        player.add("Rigidbody", mass=mass)
        player.add("BoxCollider", center=[0, 0.95, 0], size=[1.8, 0.9, 4.2])
        player.add("CarController", topSpeed=speed, maxEngineForce=force, canReverse=True)
        # The engine note: three looping layers, blended by speed (EngineSound).
        layers = []
        for layer in ("EngineLow", "EngineMid", "EngineHigh"):
            o = Obj(layer, player).add("SoundSource", clip="sound:" + layer, loop=True,
                                       playOnAwake=True, volume=0)
            layers.append(o.ref("SoundSource"))
        engine_layers += layers + [player.ref("SoundSource")]
        player.add("EngineSound", layers=layers, idleVolume=0.35, throttleVolume=0.3)
        player.add("SoundSource", volume=0.8)  # hits
        player.add("Underwater", underwaterLevel=UNDERWATER_LEVEL, defaultSkybox="material:Day",
                   noSkybox="material:Deep", fogDensityMyValue=0.08)
        car_body(player, color)
        player.add("CarImpacts", minImpactSpeed=1.5, aSource=player.ref("SoundSource"),
                   chaseCamera=chase_camera)
        players.append(player)
    chase = camera("ChaseCamera", (LANE, 3.7, -49), (13, 0, 0), parent=world)
    chase.add("ChaseCamera", offset=[0, 3.6, -9], lookHeight=1.4, positionLag=0.15,
              baseFieldOfView=60, extraFieldOfView=14)
    assert chase.ref("ChaseCamera") == chase_camera

    # --- the selection screen's garage ---
    select = Obj("Select")
    roots.append(select)
    garage = Obj("Garage", select)
    block("Floor", garage, (0, -0.25, 1000), (30, 0.5, 30), "Concrete", collider=False)
    block("Wall", garage, (0, 6, 1012), (30, 12, 1), "BuildingD", collider=False)
    # Closed on every side, so the camera circling the car never looks out at the sky.
    # They cast no shadow: the room stays evenly lit for the car.
    walls = [("WallLeft", (-15, 6, 1000), (1, 12, 30)), ("WallRight", (15, 6, 1000), (1, 12, 30)),
             ("WallBack", (0, 6, 985), (30, 12, 1))]
    for name, center, size in walls:
        wall = block(name, garage, center, size, "BuildingD", collider=False)
        wall.components[0]["castShadows"] = False
    shape("Turntable", garage, "Cylinder", "MetroTurntable", (0, 0.03, 1000), (7, 0.06, 7))
    garage_dressing(garage)
    # The carousel's previews: a car on the turntable with its line of figures on the screen.
    cars = Obj("Cars", garage)
    previews = []
    for i, car in enumerate(CITY_CARS):
        preview = Obj("Car%d" % i, cars, active=False, position=[0, 0, 1000],
                      rotation=[0, 200, 0])
        car_body(preview, car[2], wheels=False)
        lock = car[6]
        if lock is None:
            # Open from the first load; it still takes the wallet's multiplier panel.
            preview.add("LockItem", typeLock=0, lockOnStart=False, useGlobalLock=True)
        elif lock[0] == "Shop":
            preview.add("LockItem", typeLock=1, lockOnStart=True, useGlobalLock=True,
                        price=lock[1])
        else:
            preview.add("LockItem", typeLock=0, lockOnStart=True, useGlobalLock=True)
        text("Stats", preview, city_car_caption(car, CITY_CAR_MULTIPLIERS[i]), (0.5, 1),
             (0, -130), (1100, 44), 30, WHITE, shadow=True)
        previews.append(preview)
    focus = Obj("Focus", garage, position=[0, 1, 1000])
    garage_cam = camera("Camera", (0, 3, 992), (12, 0, 0), (0.2, 0.22, 0.28, 1), parent=garage)
    garage_cam.add("CameraRotate", targetObject=focus.ref(), averageDistance=8, minDistance=5,
                   maxDistance=14, xSpeed=120, yMinLimit=5, yMaxLimit=35, rotateOnOff=1)

    canvas = ui("Canvas", None, (0.5, 0.5), (0, 0), (1280, 720))
    roots.append(canvas)
    sun(roots)

    # --- selection UI ---
    # The selection's UI hides and shows with the garage.
    select_ui = ui("SelectUI", select, (0.5, 0.5), (0, 0), (1280, 720))
    text("Title", select_ui, "CITY DRIVE", (0.5, 1), (0, -60), (800, 80), 60, shadow=True)
    # The goal and how to drive, on a dark strip so they read over the garage floor; the keys
    # on a computer, the on-screen controls on a phone.
    sprite(ui("HintBack", select_ui, (0.5, 0), (0, 199), (1220, 84)), "Rounded",
           [0.05, 0.07, 0.12, 0.72])
    hint = text("Hint", select_ui, CITY_TEXTS["keys"], (0.5, 0), (0, 180), (1200, 36), 22,
                [0.9, 0.95, 1, 1], shadow=True)
    touch_hint = text("TouchHint", select_ui, CITY_TEXTS["touch"], (0.5, 0), (0, 180),
                      (1200, 36), 22, [0.9, 0.95, 1, 1], shadow=True, active=False)
    select_ui.add("InputHint", keys=hint.ref(), touch=touch_hint.ref())
    text("Goal", select_ui, CITY_TEXTS["goal"], (0.5, 0), (0, 216), (1200, 36), 22, GOLD,
         shadow=True)
    best = ui("Best", select_ui, (1, 1), (-150, -50), (260, 56))
    sprite(ui("Trophy", best, (0, 0.5), (28, 0), (48, 48)), "Trophy")
    best_label = text("Record", best, "0", (0, 0.5), (64, 0), (180, 40), 30, GOLD, 3,
                      shadow=True, pivot=(0, 0.5))
    drive_at = ((0.5, 0), (140, 90), (260, 84))
    drive = button("Drive", select_ui, "DRIVE", [], *drive_at, (0.2, 0.7, 0.35, 1), 34)
    for side, icon, op, anchor, x in (("Left", "ArrowLeft", "SwitchLeft", (0, 0.5), 90),
                                      ("Right", "ArrowRight", "SwitchRight", (1, 0.5), -90)):
        icon_button(side, select_ui, icon, [{"target": "/Carousel#MakeSelect", "op": op}],
                    anchor, (x, 0), 110)
    scene_button("Menu", select_ui, "MENU", "Menu", anchor=(0.5, 0), offset=(-140, 90),
                 size=(260, 84), color=(0.55, 0.55, 0.6, 1), font=30)

    # --- HUD ---
    hud = ui("HUD", canvas, (0.5, 0.5), (0, 0), (1280, 720), active=False)
    hud.add("ChosenControls")
    stats = ui("Stats", hud, (0, 1), (170, -60), (300, 90))
    sprite(stats, None, [0, 0, 0, 0.45])
    text("Caption", stats, "DISTANCE", (0.5, 1), (0, -18), (280, 26), 20, [0.8, 0.85, 0.9, 1])
    distance = text("Distance", stats, "0", (0.5, 0), (0, 28), (280, 44), 36)
    # Fares aboard and what they will pay, with a pop-up rising beside it at every pick-up.
    aboard = text("Aboard", hud, "0 aboard \u00b7 0 coins", (0, 1), (170, -125), (300, 30), 22,
                  WHITE, 3, shadow=True)
    pop_ups = ui("PopUps", hud, (0, 1), (250, -160), (120, 40))
    fuel_box = ui("Fuel", hud, (0.5, 1), (0, -40), (360, 44))
    sprite(ui("Can", fuel_box, (0, 0.5), (20, 0), (40, 40)), "Fuel")
    fuel = ui("Gauge", fuel_box, (0, 0.5), (50, 0), (300, 22), pivot=(0, 0.5))
    # A full tank's green; the HUD reddens it while low.
    fuel.add("Slider", value=1, interactable=False, fillColor=[0.3, 0.8, 0.35, 0.95])
    # Says so while the tank runs low and the gauge flashes.
    fuel_warning = text("Warning", fuel_box, "", (1, 0.5), (84, 0), (140, 30), 22,
                        [1, 0.3, 0.25, 1], 3, shadow=True)
    hud.add("DriveHud", passengersLabel=aboard.ref("Label"), popUp="template:PopUp",
            popUpParent=pop_ups.ref(), fuelGauge=fuel.ref(), fuelLabel=fuel_warning.ref("Label"),
            lowFuel=0.2)
    # The compass to the nearest waiting fare (fuel first while the tank runs low), under the
    # pause and controls buttons, clear of the pedals.
    compass = ui("Compass", hud, (1, 1), (-110, -185), (200, 130), active=False)
    sprite(ui("Back", compass, (0.5, 1), (0, -42), (84, 84)), "Disc", [0.1, 0.12, 0.16, 0.7])
    arrow = ui("Arrow", compass, (0.5, 1), (0, -42), (64, 64))
    sprite(arrow, "ArrowRight", GOLD)
    finder_label = text("Label", compass, "", (0.5, 0), (-15, 18), (230, 30), 22, WHITE,
                        shadow=True)
    hud.add("PickUpFinder", items="/World/StreetItems",
            compass=compass.ref(), arrow=arrow.ref(), label=finder_label.ref("Label"),
            tagForFuel="Fuel", lowFuel=0.35, stopReach=7)
    speedo = ui("Speedometer", hud, (0.5, 0), (-230, 95), (170, 170))
    sprite(speedo, "Dial")
    # The needle art turns about its hub, 2 px below the image centre.
    needle = ui("Needle", speedo, (0.5, 0.5), (0, 0), (170, 170), pivot=(0.5, 0.46875))
    sprite(needle, "Needle")
    gear = text("Gear", speedo, "P", (0.5, 0.5), (0, -40), (80, 40), 30, GOLD)
    controls_button = icon_button("ControlsButton", hud, "ControlsRound", [], (1, 1), (-156, -60),
                                  84)
    # Each car's recovery puts back only a car out on the drive.
    reset = button("Reset", hud, CITY_TEXTS["reset"],
                   [{"target": p.ref("CarRecovery"), "op": "Reset"} for p in players],
                   (0.5, 1), (0, -120),
                   (260, 84), (0.85, 0.35, 0.2, 1), 30, active=False)
    text("Why", reset, CITY_TEXTS["stuck"], (0.5, 0), (0, -20), (420, 30), 22, shadow=True)
    icon_button("PauseButton", hud, "Pause", [{"target": "/Pause#PauseMenu", "op": "Pause"}],
                (1, 1), (-60, -60), 84)

    simple = ui("SimpleControls", hud, (0.5, 0.5), (0, 0), (1280, 720))
    left = icon_button("Left", simple, "ArrowLeft", [], (0, 0), (90, 90), 120)
    right = icon_button("Right", simple, "ArrowRight", [], (0, 0), (230, 90), 120)
    gas = icon_button("Gas", simple, "PedalGas", [], (1, 0), (-90, 110), 140)
    brake = icon_button("Brake", simple, "PedalBrake", [], (1, 0), (-240, 90), 120)
    hand = icon_button("HandBrake", simple, "HandBrake", [], (1, 0), (-240, 215), 90)
    for b in (left, right, gas, brake, hand):
        b.add("HoldButton")

    # The mouse's position across the window is the tilt, so this set's pedals sit in the dead
    # zone round the centre: pressing them does not steer.
    tilt = ui("AccelerometerControls", hud, (0.5, 0.5), (0, 0), (1280, 720), active=False)
    tilt.add("TiltControl", sensitivity=1.6, deadZone=0.16)
    sprite(ui("Tilt", tilt, (0, 0), (90, 90), (100, 100)), "Tilt")
    tilt_hint = text("Hint", tilt, CITY_TEXTS["tilt"], (0, 0), (90, 160), (240, 30), 20,
                     [0.9, 0.95, 1, 1], shadow=True)
    tilt_touch = text("TouchHint", tilt, CITY_TEXTS["tiltTouch"], (0, 0), (110, 160),
                      (280, 30), 20, [0.9, 0.95, 1, 1], shadow=True, active=False)
    tilt.add("InputHint", keys=tilt_hint.ref(), touch=tilt_touch.ref())
    tilt_gas = icon_button("Gas", tilt, "PedalGas", [], (0.5, 0), (55, 80), 110)
    tilt_brake = icon_button("Brake", tilt, "PedalBrake", [], (0.5, 0), (-55, 80), 110)
    for b in (tilt_gas, tilt_brake):
        b.add("HoldButton")

    chooser, chooser_box = panel("ControlsChooser", hud, (560, 320), "CONTROLS")
    ui_ref = canvas.ref("GameUIController")
    chooser_ref = chooser.ref("ControlsChooser")
    button("Buttons", chooser_box, "BUTTONS",
           [{"target": ui_ref, "op": "SelectSimpleControls"},
            {"target": chooser_ref, "op": "SelectSimpleControls"},
            {"target": ui_ref, "op": "CloseControlsChooser"}],
           (0.5, 0.5), (-130, 0), (230, 90), (0.2, 0.45, 0.85, 1), 24, icon="Buttons")
    button("Tilt", chooser_box, "TILT",
           [{"target": ui_ref, "op": "SelectAcceleration"},
            {"target": chooser_ref, "op": "SelectAcceleration"},
            {"target": ui_ref, "op": "CloseControlsChooser"}],
           (0.5, 0.5), (130, 0), (230, 90), (0.2, 0.45, 0.85, 1), 24, icon="Tilt")
    button("Close", chooser_box, "CLOSE", [{"target": ui_ref, "op": "CloseControlsChooser"}],
           (0.5, 0), (0, 60), (200, 84), (0.6, 0.6, 0.65, 1), 24)
    chooser.add("ControlsChooser", controlsContainer=chooser.ref())
    controls_button.components[2]["onClick"] = [{"target": ui_ref, "op": "OpenControlsChooser"}]

    canvas.add("GameUIController", controlsContainer=chooser.ref(),
               accelerometerControls=tilt.ref(), simpleControls=simple.ref(),
               gearLabel=gear.ref("Label"), distanceLabel=distance.ref("Label"),
               speedometerSprite=needle.ref(), speedometerAngles=[132, -132], nStep=0.5)

    # --- end of the drive ---
    # The drive's account as on the subway: distance and fares, what the wallet received, the
    # record and whether this drive set it.
    end, end_box = panel("EndPanel", canvas, (600, 460), "OUT OF FUEL")
    summary = text("Summary", end_box, "", (0.5, 1), (0, -110), (560, 36), 24, [0.85, 0.9, 1, 1])
    earned = text("Earned", end_box, "", (0.5, 1), (0, -160), (540, 50), 34, GOLD)
    bonus = text("Bonus", end_box, "", (0.5, 1), (0, -205), (560, 34), 22)
    end_score = text("Record", end_box, "", (0.5, 1), (0, -248), (540, 36), 26, [0.85, 0.9, 1, 1])
    new_record = text("NewRecord", end_box, "New record!", (0.5, 1), (0, -290), (540, 40), 28,
                      [0.4, 1, 0.5, 1], active=False)
    # The running score a scene may show; this drive's account above says it all.
    current_score = text("Score", end_box, "", (0.5, 1), (0, -290), (540, 40), 26, active=False)
    end.add("DriveResults", summaryLabel=summary.ref("Label"), bonusLabel=bonus.ref("Label"),
            bonusKey="drive.bonus.car",
            bestLabel=end_score.ref("Label"), newRecord=new_record.ref(),
            newRecordSound="sound:Success")
    scene_button("Again", end_box, "AGAIN", "City", anchor=(0.5, 0), offset=(-140, 60),
                 size=(240, 84), color=(0.2, 0.7, 0.35, 1))
    scene_button("Menu", end_box, "MENU", "Menu", anchor=(0.5, 0), offset=(140, 60),
                 size=(240, 84), color=(0.55, 0.55, 0.6, 1))

    # --- pause ---
    pause = ui("Pause", None, (0.5, 0.5), (0, 0), (1280, 720))
    roots.append(pause)
    pause_panel, pause_box = panel("Panel", pause, (520, 520), "PAUSED")
    button("Resume", pause_box, "RESUME", [{"target": "/Pause#PauseMenu", "op": "Resume"}],
           (0.5, 0.5), (0, 120), (300, 84), (0.2, 0.7, 0.35, 1), 28)
    sound = button("Sound", pause_box, "Sound: On",
                   [{"target": "/Pause#PauseMenu", "op": "ToggleSound"}], (0.5, 0.5), (0, 25),
                   (300, 84), (0.2, 0.45, 0.85, 1), 26, icon="SoundOn")
    button("Settings", pause_box, "SETTINGS",
           [{"target": "/SettingsUI#SettingsPanel", "op": "Open"}], (0.5, 0.5), (0, -70),
           (300, 84), (0.35, 0.38, 0.48, 1), 28)
    to_menu = button("Menu", pause_box, "MENU", [{"target": "/Pause#PauseMenu",
                                                  "op": "BackToMenu"}],
                     (0.5, 0.5), (0, -165), (300, 84), (0.55, 0.55, 0.6, 1), 28)
    to_menu.add("LoadLevelOnClickAsync", levelName="Menu")
    pause.add("PauseMenu", pausePanel=pause_panel.ref(), soundLabel=sound.path + "/Caption#Label",
              menuLoader=to_menu.ref("LoadLevelOnClickAsync"), blockingPanels=[end.ref()],
              pauseKey="escape")

    # --- the game's components ---
    for p in players:
        p.add("PlayerCarInput", car=p.ref("CarController"), useKeys=True, steerSpeed=2.5,
              leftButtons=[left.ref("HoldButton")], rightButtons=[right.ref("HoldButton")],
              gasButtons=[gas.ref("HoldButton"), tilt_gas.ref("HoldButton")],
              brakeButtons=[brake.ref("HoldButton"), tilt_brake.ref("HoldButton")],
              handBrakeButtons=[hand.ref("HoldButton")], tilt=tilt.ref("TiltControl"))
        p.add("CarRecovery", resetButton=reset.ref(), stuckSeconds=3, progressMetres=2)

    # The pause panel mutes the music too.
    sound_player(roots, engine_layers + [water_volume.ref("SoundSource"), "/Music#SoundSource"])
    records = Obj("Records")
    records.add("BestScore", scoreType=0, recordKey=MENU_RECORDS[2][1],
                bestScoreLabel=best_label.ref("Label"),
                currentScoreLabel=current_score.ref("Label"),
                endGameScoreLabel=end_score.ref("Label"))
    roots.append(records)
    wallet_holder = wallet(canvas, select_ui, (0, 1), (130, -50),
                           [p.ref("LockItem") for p in previews], CITY_FIRST_LOCK,
                           garage=drive_at, multipliers=CITY_MULTIPLIERS)
    canvas.children.remove(wallet_holder)
    canvas.children.append(wallet_holder)

    carousel = Obj("Carousel")
    carousel.add("MakeSelect", selectContainer=select.ref(), gameContainer=hud.ref(),
                 items=[p.ref() for p in previews])
    roots.append(carousel)
    drive.components[2]["onClick"] = [call(carousel, "MakeSelect", "Load")]

    game = Obj("Game")
    game.add("MakeGame", is2dMode=False, isCollectedItem=False,
             carController=players[0].ref("CarController"), isOneCarController=False,
             scene3D=world.ref(), carModels=[p.ref() for p in players],
             endScoreUI=earned.ref("Label"),
             endGame=end.ref(), startEngine="sound:Engine", fuel=1, factor=0.00025,
             jerrycan=0.3, fuelFill=fuel.ref("Slider"), pickUpItemSound="sound:Pickup",
             itemsSpeed=[car[3] for car in CITY_CARS], itemRewardValue=20)
    roots.append(game)
    roots.append(settings_panel())  # over the pause panel
    roots.append(music("DriveLoop"))
    roots.append(focus_navigator(True))
    roots.append(turn_phone_prompt())
    roots.append(loading_screen())  # over everything

    return {"templates": templates,
            "objects": [o.to_json() for o in roots],
            "render": {"fog": True, "fogColor": [0.62, 0.76, 0.92, 1], "fogDensity": 0.004,
                       "sky": "material:Day"}}


def dumps(value, indent=0):
    """JSON with one component per line and objects nested by indentation, so a diff of a
    regenerated scene shows what changed."""
    pad = " " * indent
    if isinstance(value, dict) and ("type" in value or not any(
            isinstance(v, (dict, list)) for v in value.values())):
        return json.dumps(value, ensure_ascii=False)
    if isinstance(value, dict):
        items = [pad + " " + json.dumps(k) + ": " + dumps(v, indent + 1) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list) and any(isinstance(v, (dict, list)) for v in value):
        items = [pad + " " + dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value, ensure_ascii=False)


def write(path, scene):
    with open(path, "w") as f:
        f.write(dumps(scene) + "\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    scenes = os.path.join(root, "assets", "scenes")
    os.makedirs(scenes, exist_ok=True)
    write(os.path.join(scenes, "Menu.json"), menu_scene())
    write(os.path.join(scenes, "City.json"), city_scene())


if __name__ == "__main__":
    main()
