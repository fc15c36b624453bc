"""Entry script for the end-to-end runs of the sample game (test_sample.py puts it in place of
Assets/Python/PyMain.py in its copy of the repository's Assets/): runs the sample's own entry script,
renamed SampleMain.py, unchanged, and reports what a player would meet, each mark with the
milliseconds since the first frame:

    E2E <ms> menu <0|1>                   the main menu came or went (Game.MainMenuOnTop)
    E2E <ms> hover <Play|Quit|->          the cursor entered a button of the main menu, or left them
    E2E <ms> player <True|False>          a replayed body became player one, or left
    E2E <ms> walker <x> <lean> <width>    every 0.1 s once the scene is built: the walker's x, its
                                          rotation about y and the visible ground's width

Test switches (environment): E2E_QUIT_AFTER=s quits s seconds after the first frame; E2E_EFFECT_AT=s
plays MenuClick.wav s seconds after the first frame."""

import os
import time

import Camera
import Engine
import Game
import GameObject
import Kinect
import Sound
import UI

from Assets.Python import SampleMain, SampleScene

QUIT_AFTER = float(os.environ.get("E2E_QUIT_AFTER", "0"))
EFFECT_AT = float(os.environ.get("E2E_EFFECT_AT", "0"))

started = None
shown = {}
next_walker = 0.0


def mark(ms, *what):
    print("E2E %d" % ms, *what)


def changed(key, value, ms):
    if shown.get(key) != value:
        shown[key] = value
        mark(ms, key, value)


def hovered():
    menu = UI.GetInterfaceID("MainMenu.xml")
    if menu < 0 or Game.MainMenuOnTop != 1:
        return "-"
    for name in ("Play", "Quit"):
        if UI.GetUIObjectSelected(menu, UI.GetUIObjectID(menu, name)):
            return name
    return "-"


def Initialize():
    SampleMain.Initialize()


def Update(dt):
    global started, next_walker, EFFECT_AT
    now = time.monotonic()
    if started is None:
        started = now
    ms = (now - started) * 1000.0

    SampleMain.Update(dt)

    changed("menu", Game.MainMenuOnTop, ms)
    changed("hover", hovered(), ms)
    changed("player", Kinect.IsPlayer1(), ms)
    if SampleScene.built and ms >= next_walker:
        next_walker = ms + 100.0
        walker = SampleScene.walker
        mark(ms, "walker", "%.4f" % GameObject.GetPositionX(walker), "%.4f" % GameObject.GetRotationY(walker),
             "%.4f" % (Camera.GetRightEdge() - Camera.GetLeftEdge()))
    if EFFECT_AT > 0.0 and ms >= EFFECT_AT * 1000.0:
        EFFECT_AT = 0.0
        Sound.PlaySoundEffect("MenuClick.wav")
    if QUIT_AFTER > 0.0 and ms >= QUIT_AFTER * 1000.0:
        Engine.Quit()


def Uninitialize():
    SampleMain.Uninitialize()
