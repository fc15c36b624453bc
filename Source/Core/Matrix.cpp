/*
 * Stateless matrix and vector arithmetic, computed in single precision except for the last scaling
 * step of the inverse. Multiplication and inversion finish reading their inputs before they
 * overwrite a matrix, which is what makes working in place possible. Inversion builds on Minor,
 * one call per element, while the view matrix is assembled directly from its three axes and the
 * eye position.
 */
#include "Core/Matrix.h"

#include <cmath>

namespace
{

float Length4(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w);
}

float Dot3(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Determinant of the 3x3 matrix left when row r and column c are removed, in single precision.
float Minor(const Matrix& a, int r, int c)
{
    // ri and cj advance only past kept elements: with r = 1, source rows 0, 2 and 3 land in rows
    // 0, 1 and 2 of e.
    float e[3][3];
    for (int i = 0, ri = 0; i < 4; ++i)
    {
        if (i == r)
        {
            continue;
        }
        for (int j = 0, cj = 0; j < 4; ++j)
        {
            if (j == c)
            {
                continue;
            }
            e[ri][cj++] = a.m[i][j];
        }
        ++ri;
    }
    return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
           e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

} // namespace

Matrix MatrixIdentity()
{
    return Matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

Matrix MatrixTranslation(float x, float y, float z)
{
    return Matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

Matrix MatrixScaling(float x, float y, float z)
{
    return Matrix{{{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, 1}}};
}

Vector4 Vector4Transform(const Vector4& v, const Matrix& m)
{
    const float in[4] = {v.x, v.y, v.z, v.w};
    float r[4];
    for (int j = 0; j < 4; ++j)
    {
        r[j] = in[0] * m.m[0][j] + in[1] * m.m[1][j] + in[2] * m.m[2][j] + in[3] * m.m[3][j];
    }
    return Vector4{r[0], r[1], r[2], r[3]};
}

// Needs a non-zero up, and an eye that differs from the target, since both lengths are divisors.
void MatrixLookAt(Matrix& out, Vector4 eye, Vector4 target, Vector4 up)
{
    const float upLength = Length4(up);
    const Vector4 n{up.x / upLength, up.y / upLength, up.z / upLength, up.w / upLength};
    const Vector4 toEye{eye.x - target.x, eye.y - target.y, eye.z - target.z, eye.w - target.w};
    const float eyeLength = Length4(toEye);
    const Vector4 z{toEye.x / eyeLength, toEye.y / eyeLength, toEye.z / eyeLength, toEye.w / eyeLength};
    // With w at 0, the length of x is the sine of the angle between up and the view line, and y
    // inherits it: at 30 degrees both are 0.5 long.
    const Vector4 x{n.y * z.z - n.z * z.y, n.z * z.x - n.x * z.z, n.x * z.y - n.y * z.x, 0};
    const Vector4 y{z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x, 0};

    out.m[0][0] = x.x;
    out.m[0][1] = y.x;
    out.m[0][2] = z.x;
    out.m[0][3] = 0;
    out.m[1][0] = x.y;
    out.m[1][1] = y.y;
    out.m[1][2] = z.y;
    out.m[1][3] = 0;
    out.m[2][0] = x.z;
    out.m[2][1] = y.z;
    out.m[2][2] = z.z;
    out.m[2][3] = 0;
    // Row 3 moves the eye to the origin. With eye (0, 0, 5), target (0, 0, 0) and up (0, 1, 0) the
    // axes are the unit axes and m[3][2] is -5, so the target ends up at z = -5, in front of the
    // camera.
    out.m[3][0] = -(Dot3(x, eye) + eye.w * n.w);
    out.m[3][1] = -(Dot3(y, eye) + eye.w * z.w);
    out.m[3][2] = -(Dot3(z, eye) + eye.w * z.w);
    out.m[3][3] = 1;
}

Matrix& MatrixMultiply(Matrix& out, const Matrix& a, const Matrix& b)
{
    // Summed into a local first, so out may be a or b.
    Matrix r;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
        }
    }
    out = r;
    return out;
}

void MatrixInverse(Matrix& m)
{
    float cofactor[4][4];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            const float minor = Minor(m, i, j);
            cofactor[i][j] = ((i + j) % 2 == 0) ? minor : -minor;
        }
    }
    // Expansion along row 0, reusing the signed cofactors.
    const float determinant = m.m[0][0] * cofactor[0][0] + m.m[0][1] * cofactor[0][1] + m.m[0][2] * cofactor[0][2] +
                              m.m[0][3] * cofactor[0][3];
    // A NaN determinant is not 0: it goes on and gives a NaN matrix.
    if (static_cast<double>(determinant) == 0.0)
    {
        return;
    }
    const double f = 1.0 / static_cast<double>(determinant);
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            // The swapped indices transpose the cofactors. For a scaling by 2, 4 and 5,
            // cofactor[0][0] is 20 and the determinant 40, which gives 0.5.
            m.m[i][j] = static_cast<float>(static_cast<double>(cofactor[j][i]) * f);
        }
    }
}

bool IntersectGroundPlane(const Vector3& direction, const Vector3& origin, Vector3& out)
{
    const float tolerance = 0.0001f;
    const float d = direction.y;
    if (std::fabs(d) < tolerance)
    {
        return false;
    }
    // Solves origin.y + t * direction.y = 0. Height 10 with direction.y -2 gives t = 5, while
    // direction.y 2 gives -5, which is refused; a t down to -0.0001 still counts as a hit.
    const float t = -(origin.y / d);
    // Written as !(t >= ...) so a NaN t is refused too.
    if (!(t >= -tolerance))
    {
        return false;
    }
    const Vector3 hit{origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z};
    out = hit;
    return true;
}
