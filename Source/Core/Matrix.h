#pragma once

/// 4x4 single-precision matrix, row-major (m[row][column]), used with row vectors: p' = p x M, so a
/// translation sits in row 3.
struct Matrix
{
    float m[4][4];
};

struct Vector4
{
    float x, y, z, w;
};

struct Vector3
{
    float x, y, z;
};

Matrix MatrixIdentity();
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
/// The row vector v times m.
Vector4 Vector4Transform(const Vector4& v, const Matrix& m);

/// The right-handed view matrix: the camera looks along view-space -z. The x axis is the cross product
/// of the normalised up and view directions and is deliberately not normalised again.
void MatrixLookAt(Matrix& out, Vector4 eye, Vector4 target, Vector4 up);
/// out = a x b (a applied first); out may be a or b. Returns out.
Matrix& MatrixMultiply(Matrix& out, const Matrix& a, const Matrix& b);
/// Replaces m by its inverse; a matrix whose determinant is exactly 0 is left unchanged.
void MatrixInverse(Matrix& m);
/// Where the ray meets the plane y = 0: true with the point in out, or false with out untouched
/// (ray parallel to the ground, or the ground behind the origin).
bool IntersectGroundPlane(const Vector3& direction, const Vector3& origin, Vector3& out);
