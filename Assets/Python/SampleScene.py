"""The sample scene under the start-up camera: a lit floor, crates, a soldier with a health bar,
a shield bubble, a glowing sprite, two lamps, a beam of light and a dim sun, and a walker that sways
as it paces between a crate and a glowing fence strung between two more crates. Escape brings the
main menu back over the scene, which stands still until PLAY goes on with it."""

import Camera
import Engine
import Game
import GameObject
import Keyboard
import Physics
import TwoPointTransform
import UI

from Assets.Python import Music

WALKER_SPEED = 2.0
# The physics sways the walker only while each change of its x clears a thousandth of the visible
# ground's width: at a steady speed a fast frame rate moves it less than that per frame, so it walks
# in strides a little longer than that, whatever the frame rate and the screen's shape.
STRIDE_SHARE = 0.0012
walker = -1
fence = -1
fence_x = 0.0
heading = 1.0
stride = 0.0  # the way walked since the last stride
built = False
playing = False


def Place(key, x, y, z, scale=None):
    id = GameObject.CreateGameObject(key)
    GameObject.SetPosition(id, x, y, z)
    if scale is not None:
        GameObject.SetScale(id, scale[0], scale[1], scale[2])
    return id


def Build():
    Place("Ground", 0.0, -0.1, 0.0, (36.0, 0.2, 26.0))
    Place("Sun", 0.0, 0.0, 0.0)
    corner = Place("Crate", -6.0, 0.75, -3.0, (1.5, 1.5, 1.5))
    Place("Crate", -2.0, 0.5, -4.5)
    soldier = Place("Soldier", 1.5, 0.5, -2.5)
    GameObject.SetHealth(soldier, 0.6)
    Place("Bubble", 5.0, 1.0, -4.0, (2.0, 2.0, 2.0))
    Place("Glow", 0.0, 0.05, 6.0, (3.0, 3.0, 3.0))
    Place("Lamp", -4.0, 0.0, 0.0)
    Place("Lamp", 6.0, 0.0, -1.0)
    Place("Beam", 0.0, 0.0, 0.0)
    PlaceWalker(corner)


def PlaceWalker(corner):
    global walker, fence, fence_x
    post = Place("Crate", -7.0, 0.5, 3.0)
    Place("Crate", 8.0, 0.5, -1.0)
    fence = GameObject.CreateGameObject("Fence")
    ends = [(GameObject.GetPositionX(c), GameObject.GetPositionZ(c)) for c in (corner, post)]
    TwoPointTransform.SetPoint0(fence, ends[0][0], 0.5, ends[0][1])
    TwoPointTransform.SetPoint1(fence, ends[1][0], 0.5, ends[1][1])
    fence_x = (ends[0][0] + ends[1][0]) / 2.0
    walker = Place("Walker", 0.0, 0.6, -1.0, (0.6, 1.2, 0.6))


def Update(dt):
    if not playing:
        return
    if Keyboard.IsTriggered(Keyboard.Escape):
        ShowMenu()
        return
    if GameObject.Exists(walker):
        Walk(dt)
        Turn()


def Walk(dt):
    global stride
    stride += heading * WALKER_SPEED * dt
    if abs(stride) >= STRIDE_SHARE * (Camera.GetRightEdge() - Camera.GetLeftEdge()):
        GameObject.SetPositionX(walker, GameObject.GetPositionX(walker) + stride)
        stride = 0.0


def Turn():
    """Turns the walker away from whatever it runs into: a crate or the fence."""
    global heading, stride
    x = GameObject.GetPositionX(walker)
    crate = Physics.IsCollidingWithType(walker, Physics.Tower)
    if crate != -1:
        away = x - GameObject.GetPositionX(crate)
    elif Physics.IsCollidingWithTP(fence, walker):
        away = x - fence_x
    else:
        return
    new_heading = 1.0 if away > 0.0 else -1.0
    if new_heading != heading:
        heading = new_heading
        stride = 0.0


def Start():
    """The main menu's Play button: builds the scene the first time, goes on with it afterwards, and
    takes the menu off the stack."""
    global built, playing
    if not built:
        Build()
        built = True
    playing = True
    Engine.Pause(False)
    Music.Scene()
    Game.MainMenuOnTop = 0
    UI.PopTopInterface()


def ShowMenu():
    """Escape: the scene stands still under the main menu, whose QUIT ends the game."""
    global playing
    playing = False
    Engine.Pause(True)
    Music.Menu()
    Game.MainMenuOnTop = 1
    UI.PushTopInterface(UI.GetInterfaceID("MainMenu.xml"))
