#!/usr/bin/env python3
"""Checks the include directions between the folders of Source/.

Every quoted include names a file by its path under Source/ ("Core/Log.h"); its folder must be one the
including folder may use. The real SDL, GL, OpenAL, libsndfile, FreeType, fontconfig and stb headers
belong to the platform layer's .cpp files only. Prints one line per offence as file:line and exits 1.

    python3 tools/check_layers.py [source-root]
"""
import pathlib
import re
import sys

# Bottom to top. Each folder lists the folders it may include from besides itself.
ALLOWED = {
    # The platform services (files, clock, debugger, message box) sit under Core's classes.
    "Core": {"Platform"},
    "Platform": {"Platform/Audio", "Platform/Gpu", "Platform/Sensor"},
    "Platform/Audio": {"Platform"},
    "Platform/Gpu": {"Platform"},
    "Platform/Sensor": {"Platform"},
    # The body sensor reaches the input layer through its interface headers only (SENSOR_INTERFACE).
    "Input": {"Core", "Platform"},
    # The sound system ends a start-up without sound output through the process services (PROCESS_END).
    "Sound": {"Core", "Platform/Audio"},
    "Objects": {"Core", "Platform"},
    # Graphics components are game-object components; the camera follows the mouse, hands each render's
    # view to the mouse and the body sensor, and the renderer sizes itself to the window.
    "Graphics": {"Core", "Platform", "Platform/Gpu", "Objects", "Input"},
    "Physics": {"Core", "Objects", "Graphics"},
    "Scripting": {"Core", "Platform", "Objects"},
    "UI": {"Core", "Objects", "Scripting", "Input", "Graphics", "Sound"},
    # The script functions bind every system; only the entry point is above them.
    "ScriptBinding": {"Core", "Platform", "Input", "Graphics", "Sound", "Objects", "Scripting", "UI", "Physics"},
}

# The only Core headers the platform layer may use: it writes its errors through the log and prints
# numbers as the engine does.
PLATFORM_CORE = {"Core/Log.h", "Core/NumberText.h"}

# How the process ends, with its statuses.
PROCESS_END = "Platform/Process.h"
# The sensor's interface: the runtime's calls, its events and the harmless default runtime.
SENSOR_INTERFACE = {"Platform/Sensor/SensorRuntime.h", "Platform/Sensor/SensorEvent.h", "Platform/Sensor/NoSensor.h"}

PLATFORM_HEADERS = re.compile(r"^(SDL[^/]*\.h|SDL2/|X11/|epoxy/|GL/|AL/|sndfile|ft2build\.h|freetype/|fontconfig/|stb_)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(relative):
    parts = relative.split("/")
    if len(parts) == 1:
        return ""  # the entry point
    if parts[0] == "Platform" and len(parts) > 2:
        return "Platform/" + parts[1]
    return parts[0]


def is_platform(folder):
    return folder == "Platform" or folder.startswith("Platform/")


def offence(source, target, target_folder):
    """Why source may not include the quoted target, or None."""
    folder = folder_of(source)
    if folder == "" or folder == target_folder:
        return None
    if is_platform(folder) and target_folder == "Core":
        return None if target in PLATFORM_CORE else "the platform layer uses only Core/Log.h and Core/NumberText.h"
    if folder == "Input" and target_folder == "Platform/Sensor" and target in SENSOR_INTERFACE:
        return None
    if folder == "Sound" and target == PROCESS_END:
        return None
    if folder not in ALLOWED:
        return "is in a folder the layer list does not know"
    if target_folder not in ALLOWED[folder]:
        return f"{folder} may not use {target_folder}"
    return None


def check(root):
    problems = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        source = path.relative_to(root).as_posix()
        in_platform_cpp = is_platform(folder_of(source)) and path.suffix == ".cpp"
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, target = match.groups()
            if quote == "<":
                if PLATFORM_HEADERS.match(target) and not in_platform_cpp:
                    problems.append(f"{source}:{number}: <{target}> belongs to the platform layer's .cpp files")
                continue
            if "/" not in target:
                problems.append(f"{source}:{number}: \"{target}\" is not named by its path under Source/")
                continue
            why = offence(source, target, folder_of(target))
            if why:
                problems.append(f"{source}:{number}: \"{target}\": {why}")
    return problems


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "Source")
    problems = check(root)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
