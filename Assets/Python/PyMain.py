"""Entry script of the game: makes the game states and chooses the first one."""

import GameState

scene = None


def Initialize():
    global scene
    from Assets.Python import SampleScene
    # Built by the main menu's PLAY button.
    scene = SampleScene
    GameState.CreatePyState("MainMenuState.py", "MainMenu")
    GameState.SetState("MainMenu")


def Update(dt):
    if scene is not None and scene.built:
        scene.Update(dt)


def Uninitialize():
    pass
