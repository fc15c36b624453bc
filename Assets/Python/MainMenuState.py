"""The main menu: the state the game starts in. Its screen, Assets/Art/UI/MainMenu.xml, stays on top
of the interface stack until its Play button starts the sample scene; Escape in the scene brings it
back (Assets/Python/SampleScene.py)."""

import Game
import UI

from Assets.Python import Music

elapsed = 0.0


def Load():
    global elapsed
    elapsed = 0.0


def Initialize():
    Game.MainMenuOnTop = 1
    menu = UI.GetInterfaceID("MainMenu.xml")
    if menu < 0:
        menu = UI.AddInterface("MainMenu.xml")
    UI.PushTopInterface(menu)
    # After the state change, which stops every channel.
    Music.Start()


def Update(dt):
    global elapsed
    elapsed += dt


def Uninitialize():
    Game.MainMenuOnTop = 0


def Unload():
    pass
