"""A small vector for the user interface's code snippets: Vec3(x, y) or Vec3(x, y, z)."""


class Vec3:
    __slots__ = ("x", "y", "z")

    def __init__(self, x=0.0, y=0.0, z=0.0):
        self.x = float(x)
        self.y = float(y)
        self.z = float(z)

    def __repr__(self):
        return "Vec3(%g, %g, %g)" % (self.x, self.y, self.z)
