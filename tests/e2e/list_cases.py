"""Prints every end-to-end case of the test_*.py modules here as "<module> <Class.method>", one a line."""

import unittest


def cases(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from cases(item)
        else:
            yield item.id()


if __name__ == "__main__":
    loader = unittest.TestLoader()
    found = loader.discover(".", pattern="test_*.py", top_level_dir=".")
    if loader.errors:
        raise SystemExit("\n".join(str(error) for error in loader.errors))
    for case in cases(found):
        module, rest = case.split(".", 1)
        print(module, rest)
