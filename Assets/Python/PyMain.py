"""Entry script of the game: applies the stored sound settings, makes the game states and chooses the
first one."""

import GameState
import Sound

scene = None
music = None


def Initialize():
    global scene, music
    from Assets.Python import Music, SampleScene
    # Built by the main menu's PLAY button.
    scene = SampleScene
    music = Music
    # The sound system keeps the volumes and mute of config.xml but leaves applying them to the game.
    Sound.RestoreSettings()
    GameState.CreatePyState("MainMenuState.py", "MainMenu")
    GameState.SetState("MainMenu")


def Update(dt):
    music.Update(dt)
    if scene.built:
        scene.Update(dt)


def Uninitialize():
    pass
