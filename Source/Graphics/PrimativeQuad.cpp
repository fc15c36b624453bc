/*
 * Fills four corners and two triangles; texture v is 1 along the top edge and 0 along the bottom.
 */
#include "Graphics/PrimativeQuad.h"

PrimativeQuad g_PrimativeQuad;

void PrimativeQuad::BuildGeometry()
{
    vertices_ = {
        {-0.5f, 0.5f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f},
        {0.5f, 0.5f, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f, 1.0f},
        {0.5f, -0.5f, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f, 0.0f},
        {-0.5f, -0.5f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f},
    };
    indices_ = {0, 1, 2, 0, 2, 3};
}
