"""The sample's music: the menu's track on the first music channel, the scene's on the second, and a
cross-fade between them whenever the player goes from one to the other."""

import Sound

MENU_TRACK = "MenuTheme.wav"
SCENE_TRACK = "GameTheme.wav"
FADE_SECONDS = 1.5
# The sound system's fade turns round only once it has reached its end, so a change of mind waits
# for the running fade; a little spare time covers the rounding of the sound system's own sum.
SPARE_SECONDS = 0.1

to_scene = False  # where the mix is, or is fading to
wanted_scene = False
fade_left = 0.0
scene_track_started = False


def Start():
    """The menu's track on the first channel, at the stored volume."""
    Sound.SetBGMusic(MENU_TRACK)


def Scene():
    global wanted_scene, scene_track_started
    wanted_scene = True
    if not scene_track_started:
        # Started once: a second start would restart it from the beginning.
        Sound.SetBGMusic2(SCENE_TRACK)
        scene_track_started = True


def Menu():
    global wanted_scene
    wanted_scene = False


def Update(dt):
    global fade_left, to_scene
    if fade_left > 0.0:
        fade_left -= dt
        return
    if wanted_scene != to_scene:
        # The first fade after start-up goes to the second channel, each later one back again.
        Sound.CrossFade(FADE_SECONDS)
        to_scene = wanted_scene
        fade_left = FADE_SECONDS + SPARE_SECONDS
