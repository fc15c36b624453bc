/*
 * Building this sphere only empties its vertex and index lists.
 */
#include "Graphics/PrimativeSphere.h"

PrimativeSphere g_PrimativeSphere;

void PrimativeSphere::BuildGeometry()
{
    vertices_.clear();
    indices_.clear();
}
