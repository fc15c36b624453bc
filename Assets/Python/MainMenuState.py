"""The main menu: the state the game starts in."""

import Game

elapsed = 0.0


def Load():
    global elapsed
    elapsed = 0.0


def Initialize():
    Game.MainMenuOnTop = 1


def Update(dt):
    global elapsed
    elapsed += dt


def Uninitialize():
    Game.MainMenuOnTop = 0


def Unload():
    pass
