#!/usr/bin/env python3
"""Generates the light-volume meshes in the engine's chunked binary mesh format:

    Sphere.bin  a geodesic sphere whose flat faces all lie at least 0.5 from the centre (it
                circumscribes the sphere of radius 0.5), so a point light scaled to its range is
                never cut short by a facet
    Cube.bin    the cube with corners at +-0.5, one quad of four vertices per face

Both have outward unit normals and counter-clockwise triangles seen from outside. The output is
the same on every run.

    tools/gen_meshes.py [OUTPUT_FOLDER]     default: Assets/Art/Meshes/ of the repository
"""
import math
import os
import struct
import sys

MESH_TAG = b'hsem'  # 0x6D657368 read as a little-endian 32-bit value
HEADER = b'GLWMESH1'  # the 8 header bytes; readers skip them


def mesh_file(vertices, indices):
    """vertices: (x, y, z, nx, ny, nz, u, v) tuples; indices: flat list of triangle indices."""
    payload = struct.pack('<I', 0)
    payload += struct.pack('<I', len(indices)) + struct.pack('<%dI' % len(indices), *indices)
    payload += struct.pack('<I', len(vertices))
    for vertex in vertices:
        payload += struct.pack('<8f', *vertex)
    return HEADER + MESH_TAG + struct.pack('<I', 8 + len(payload)) + payload


def normalize(p):
    length = math.sqrt(sum(c * c for c in p))
    return tuple(c / length for c in p)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def icosphere(subdivisions):
    """Unit-radius points and outward counter-clockwise triangles of a subdivided icosahedron."""
    t = (1 + math.sqrt(5)) / 2
    points = [normalize(p) for p in [
        (-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0),
        (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
        (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11),
             (1, 5, 9), (5, 11, 4), (11, 10, 2), (10, 7, 6), (7, 1, 8),
             (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9),
             (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(subdivisions):
        middles = {}

        def middle(a, b):
            key = (min(a, b), max(a, b))
            if key not in middles:
                points.append(normalize(tuple((x + y) / 2 for x, y in zip(points[a], points[b]))))
                middles[key] = len(points) - 1
            return middles[key]

        refined = []
        for a, b, c in faces:
            ab, bc, ca = middle(a, b), middle(b, c), middle(c, a)
            refined += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = refined
    for a, b, c in faces:  # every face turns outwards
        n = cross(sub(points[b], points[a]), sub(points[c], points[a]))
        assert dot(n, points[a]) > 0
    return points, faces


def sphere():
    points, faces = icosphere(2)
    # Smallest distance of a face's plane from the centre, for points on the unit sphere.
    nearest = min(dot(normalize(cross(sub(points[b], points[a]), sub(points[c], points[a]))), points[a])
                  for a, b, c in faces)
    radius = 0.5 / nearest * (1 + 1e-6)  # float rounding must not pull a face inside 0.5
    vertices = []
    for x, y, z in points:
        u = 0.5 + math.atan2(z, x) / (2 * math.pi)
        v = 0.5 - math.asin(max(-1.0, min(1.0, y))) / math.pi
        vertices.append((x * radius, y * radius, z * radius, x, y, z, u, v))
    return vertices, [i for face in faces for i in face]


def cube():
    vertices, indices = [], []
    # (normal, first tangent, second tangent): corners at normal/2 +- tangents/2, counter-clockwise
    # seen from outside because tangent1 x tangent2 = normal.
    faces = [((0, 1, 0), (0, 0, 1), (1, 0, 0)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (0, 1, 0), (1, 0, 0)),
             ((1, 0, 0), (0, 1, 0), (0, 0, 1)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0))]
    for normal, s, t in faces:
        assert cross(s, t) == normal
        first = len(vertices)
        for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = tuple(0.5 * n + 0.5 * a * si + 0.5 * b * ti for n, si, ti in zip(normal, s, t))
            vertices.append(p + normal + ((a + 1) / 2, (1 - b) / 2))
        indices += [first, first + 1, first + 2, first, first + 2, first + 3]
    return vertices, indices


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'Assets', 'Art', 'Meshes')
    os.makedirs(folder, exist_ok=True)
    for name, (vertices, indices) in (('Sphere.bin', sphere()), ('Cube.bin', cube())):
        with open(os.path.join(folder, name), 'wb') as out:
            out.write(mesh_file(vertices, indices))


if __name__ == '__main__':
    main()
