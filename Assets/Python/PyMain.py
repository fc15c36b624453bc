"""Entry script of the game: makes the game states and chooses the first one."""

import GameState


def Initialize():
    GameState.CreatePyState("MainMenuState.py", "MainMenu")
    GameState.SetState("MainMenu")


def Update(dt):
    pass


def Uninitialize():
    pass
