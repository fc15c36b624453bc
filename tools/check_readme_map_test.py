"""The rules of check_readme_map.py on small trees and maps."""
import pathlib
import tempfile
import unittest

import check_readme_map

TREE = ["Core", "Platform", "Platform/Gpu", "Platform/Gpu/Shaders", "Physics"]
MAP = """| folder | what it holds |
|---|---|
| `Source/Platform/` | windows, OpenGL (`Gpu/`, its `Gpu/Shaders/`) |
| `Source/Core/` | strings |
| `Source/Physics/` | circles |
| `Source/Main.cpp` | the start-up order |
"""

# (name, edit of the map, expected problems)
CASES = [
    ("every folder named", lambda m: m, []),
    ("a top folder without a row", lambda m: m.replace("| `Source/Physics/` | circles |\n", ""),
     ["`Source/Physics/` has no row in the README's source map"]),
    ("a nested folder missing from its parent's row", lambda m: m.replace("(`Gpu/`, its `Gpu/Shaders/`)", "(`Gpu/`)"),
     ["`Source/Platform/Gpu/Shaders/` is not named in the row of `Source/Platform/`"]),
    ("a nested folder named only in prose", lambda m: m.replace("`Gpu/`, its ", "Gpu, its "),
     ["`Source/Platform/Gpu/` is not named in the row of `Source/Platform/`"]),
    ("a row for a folder that is gone", lambda m: m + "| `Source/Network/` | sockets |\n",
     ["the map names `Source/Network`, which is not in the tree"]),
    ("no map at all", lambda m: "# Glowmoth\n", ["the README has no source map (rows such as | `Source/Core/` | ... |)"]),
]


class CheckReadmeMapTest(unittest.TestCase):
    def test_the_map_against_the_tree(self):
        with tempfile.TemporaryDirectory() as scratch:
            root = pathlib.Path(scratch)
            for folder in TREE:
                (root / folder).mkdir(parents=True)
            (root / "Main.cpp").write_text("int main() { return 0; }\n")
            for name, edit, expected in CASES:
                with self.subTest(name):
                    self.assertEqual(check_readme_map.check(edit(MAP), root), expected)


if __name__ == "__main__":
    unittest.main()
