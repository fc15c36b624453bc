"""The sample scene under the start-up camera: a lit floor, crates, a soldier with a health bar,
a shield bubble, a glowing sprite, two lamps, a beam of light and a dim sun."""

import GameObject
import UI

built = False


def Place(key, x, y, z, scale=None):
    id = GameObject.CreateGameObject(key)
    GameObject.SetPosition(id, x, y, z)
    if scale is not None:
        GameObject.SetScale(id, scale[0], scale[1], scale[2])
    return id


def Build():
    Place("Ground", 0.0, -0.1, 0.0, (36.0, 0.2, 26.0))
    Place("Sun", 0.0, 0.0, 0.0)
    Place("Crate", -6.0, 0.75, -3.0, (1.5, 1.5, 1.5))
    Place("Crate", -2.0, 0.5, -4.5)
    soldier = Place("Soldier", 1.5, 0.5, -2.5)
    GameObject.SetHealth(soldier, 0.6)
    Place("Bubble", 5.0, 1.0, -4.0, (2.0, 2.0, 2.0))
    Place("Glow", 0.0, 0.05, 6.0, (3.0, 3.0, 3.0))
    Place("Lamp", -4.0, 0.0, 0.0)
    Place("Lamp", 6.0, 0.0, -1.0)
    Place("Beam", 0.0, 0.0, 0.0)


def Start():
    """The main menu's Play button: builds the scene once and takes the menu off the stack."""
    global built
    if not built:
        Build()
        built = True
    UI.PopTopInterface()
