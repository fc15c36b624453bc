/*
 * Fills the vertex and index lists of a unit cube centred on the origin, from a fixed corner
 * table. Faces share no vertices, because a corner's texture coordinates differ from face to face.
 */
#include "Graphics/PrimativeCube.h"

PrimativeCube g_PrimativeCube;

namespace
{
struct CubeCorner
{
    float x, y, z, u, v;
};

// Four corners per face: top, front (+z), back (-z), right (+x), left (-x), bottom.
constexpr CubeCorner CUBE_CORNERS[] = {
    {-0.5f, 0.5f, 0.5f, 0, 0},   {0.5f, 0.5f, 0.5f, 0, 1},    {-0.5f, 0.5f, -0.5f, 1, 0},  {0.5f, 0.5f, -0.5f, 1, 1},
    {-0.5f, 0.5f, 0.5f, 0, 0},   {-0.5f, -0.5f, 0.5f, 0, 1},  {0.5f, -0.5f, 0.5f, 1, 1},   {0.5f, 0.5f, 0.5f, 1, 0},
    {-0.5f, 0.5f, -0.5f, 1, 0},  {0.5f, 0.5f, -0.5f, 0, 0},   {0.5f, -0.5f, -0.5f, 0, 1},  {-0.5f, -0.5f, -0.5f, 1, 1},
    {0.5f, 0.5f, 0.5f, 0, 0},    {0.5f, -0.5f, 0.5f, 0, 1},   {0.5f, -0.5f, -0.5f, 1, 1},  {0.5f, 0.5f, -0.5f, 1, 0},
    {-0.5f, -0.5f, -0.5f, 0, 1}, {-0.5f, -0.5f, 0.5f, 1, 1},  {-0.5f, 0.5f, 0.5f, 1, 0},   {-0.5f, 0.5f, -0.5f, 0, 0},
    {-0.5f, -0.5f, 0.5f, 1, 0},  {-0.5f, -0.5f, -0.5f, 0, 0}, {0.5f, -0.5f, -0.5f, 0, 1},  {0.5f, -0.5f, 0.5f, 1, 1},
};
// The indices below are written for exactly these 24 entries, 0 to 23.
static_assert(sizeof(CUBE_CORNERS) / sizeof(CUBE_CORNERS[0]) == 24, "four corners for each of six faces");
} // namespace

void PrimativeCube::BuildGeometry()
{
    vertices_.clear();
    // Every vertex gets the normal (0, 0, 1), whichever face it is on.
    for (const CubeCorner& c : CUBE_CORNERS)
        vertices_.push_back({c.x, c.y, c.z, 0.0f, 0.0f, 1.0f, c.u, c.v});
    // Six indices per face; the top's corners run in rows, the others' around the edge, so table
    // order and indices must change together.
    indices_ = {0,  1,  2,  2,  1,  3,  4,  5,  6,  6,  7,  4,  8,  9,  10, 10, 11, 8,
                12, 13, 14, 14, 15, 12, 16, 17, 18, 16, 18, 19, 20, 21, 22, 20, 22, 23};
}
