#!/usr/bin/env python3
"""Checks that the README's source map matches the tree under Source/.

Every folder directly under Source/ needs a row of its own (`Source/Core/`), every deeper folder its
name in backticks in its parent's row (`Gpu/` in the row of `Source/Platform/`), and every row must
name a folder or file that exists. Prints one line per mismatch and exits 1.

    python3 tools/check_readme_map.py [README.md [source-root]]
"""
import pathlib
import re
import sys

ROW = re.compile(r"^\|\s*`Source/([^`]*)`\s*\|(.*)\|\s*$")


def map_rows(readme_text):
    """{path under Source/ without its trailing slash: the rest of the row} for each map row."""
    rows = {}
    for line in readme_text.splitlines():
        match = ROW.match(line)
        if match:
            rows[match.group(1).rstrip("/")] = match.group(2)
    return rows


def check(readme_text, root):
    rows = map_rows(readme_text)
    if not rows:
        return ["the README has no source map (rows such as | `Source/Core/` | ... |)"]
    problems = []
    for name in sorted(rows):
        if not (root / name).exists():
            problems.append(f"the map names `Source/{name}`, which is not in the tree")
    for folder in sorted(p for p in root.rglob("*") if p.is_dir()):
        relative = folder.relative_to(root).as_posix()
        parts = relative.split("/")
        if len(parts) == 1:
            if relative not in rows:
                problems.append(f"`Source/{relative}/` has no row in the README's source map")
            continue
        # The nearest enclosing folder with a row of its own names it.
        parent = next(("/".join(parts[:n]) for n in range(len(parts) - 1, 0, -1) if "/".join(parts[:n]) in rows),
                      parts[0])
        row = rows.get(parent, "")
        inner = relative[len(parent) + 1:]
        if f"`{inner}/`" not in row and f"`{relative}/`" not in row:
            problems.append(f"`Source/{relative}/` is not named in the row of `Source/{parent}/`")
    return problems


def main(argv):
    here = pathlib.Path(__file__).resolve().parent.parent
    readme = pathlib.Path(argv[1]) if len(argv) > 1 else here / "README.md"
    root = pathlib.Path(argv[2]) if len(argv) > 2 else here / "Source"
    try:
        text = readme.read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError) as error:
        print(f"cannot read {readme}: {error}", file=sys.stderr)
        return 1
    problems = check(text, root)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
