"""The include rules of check_layers.py on small source trees."""
import pathlib
import tempfile
import unittest

import check_layers

# (name, file, text, expected offence line or None)
CASES = [
    ("Graphics uses Core", "Graphics/Mesh.cpp", '#include "Core/Log.h"\n', None),
    ("Core uses Graphics", "Core/ResourceManager.cpp", '\n#include "Graphics/Mesh.h"\n',
     'Core/ResourceManager.cpp:2: "Graphics/Mesh.h": Core may not use Graphics'),
    ("Core uses a platform service", "Core/XMLReader.cpp", '#include "Platform/Files.h"\n', None),
    ("Core uses a backend folder", "Core/X.cpp", '#include "Platform/Gpu/OGLDevice.h"\n',
     'Core/X.cpp:1: "Platform/Gpu/OGLDevice.h": Core may not use Platform/Gpu'),
    ("Platform uses the log", "Platform/Display.cpp", '#include "Core/Log.h"\n', None),
    ("Platform uses another Core class", "Platform/Gpu/A.cpp", '#include "Core/String.h"\n',
     'Platform/Gpu/A.cpp:1: "Core/String.h": the platform layer uses only Core/Log.h and Core/NumberText.h'),
    ("Scripting uses the binding", "Scripting/PythonSystem.cpp", '#include "ScriptBinding/CFunction.h"\n',
     'Scripting/PythonSystem.cpp:1: "ScriptBinding/CFunction.h": Scripting may not use ScriptBinding'),
    ("ScriptBinding uses UI", "ScriptBinding/R.cpp", '#include "UI/Menu.h"\n', None),
    ("UI uses Sound", "UI/Menu.cpp", '#include "Sound/SoundSystem.h"\n', None),
    ("UI uses Physics", "UI/Menu.cpp", '#include "Physics/Body.h"\n',
     'UI/Menu.cpp:1: "Physics/Body.h": UI may not use Physics'),
    ("Physics uses Graphics", "Physics/Body.cpp", '#include "Graphics/Mesh.h"\n', None),
    ("Physics uses Input", "Physics/Body.cpp", '#include "Input/Mouse.h"\n',
     'Physics/Body.cpp:1: "Input/Mouse.h": Physics may not use Input'),
    ("Input uses the sensor interface", "Input/Cursor.cpp", '#include "Platform/Sensor/SensorRuntime.h"\n', None),
    ("Input uses a sensor backend", "Input/Cursor.cpp", '#include "Platform/Sensor/ReplayRuntime.h"\n',
     'Input/Cursor.cpp:1: "Platform/Sensor/ReplayRuntime.h": Input may not use Platform/Sensor'),
    ("the health bar is a renderer component", "Graphics/HealthBar.cpp", '#include "Objects/ObjectManager.h"\n', None),
    ("the sensor draws into the renderer", "Input/Kinect.cpp", '#include "Graphics/DebugDraw.h"\n',
     'Input/Kinect.cpp:1: "Graphics/DebugDraw.h": Input may not use Graphics'),
    ("the renderer uses the UI", "Graphics/Graphics.cpp", '#include "UI/UISystem.h"\n',
     'Graphics/Graphics.cpp:1: "UI/UISystem.h": Graphics may not use UI'),
    ("another object uses the renderer", "Objects/GameObject.cpp", '#include "Graphics/VisibleComponent.h"\n',
     'Objects/GameObject.cpp:1: "Graphics/VisibleComponent.h": Objects may not use Graphics'),
    ("SDL in a platform .cpp", "Platform/WindowSDL.cpp", "#include <SDL.h>\n", None),
    ("SDL in a platform header", "Platform/WindowSDL.h", "#include <SDL.h>\n",
     "Platform/WindowSDL.h:1: <SDL.h> belongs to the platform layer's .cpp files"),
    ("GL in the renderer", "Graphics/Mesh.cpp", "  #  include <epoxy/gl.h>\n",
     "Graphics/Mesh.cpp:1: <epoxy/gl.h> belongs to the platform layer's .cpp files"),
    ("a standard header anywhere", "Graphics/Mesh.h", "#include <vector>\n", None),
    ("an include without its folder", "Sound/SoundSystem.cpp", '#include "SoundSystem.h"\n',
     'Sound/SoundSystem.cpp:1: "SoundSystem.h" is not named by its path under Source/'),
    ("an unknown folder", "Network/Socket.cpp", '#include "Core/Log.h"\n',
     'Network/Socket.cpp:1: "Core/Log.h": is in a folder the layer list does not know'),
    ("the entry point uses everything", "Main.cpp", '#include "ScriptBinding/ScriptRegistration.h"\n', None),
    ("an engine folder includes the entry point", "Core/A.cpp", '#include "Main.h"\n',
     '"Main.h" is not named by its path under Source/'),
]


class CheckLayersTest(unittest.TestCase):
    def test_each_include_against_the_folder_order(self):
        for name, relative, text, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as scratch:
                root = pathlib.Path(scratch)
                (root / relative).parent.mkdir(parents=True, exist_ok=True)
                (root / relative).write_text(text)
                problems = check_layers.check(root)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertTrue(problems[0].endswith(expected), problems[0])


if __name__ == "__main__":
    unittest.main()
