/*
 * Checks the matrix functions against hand-worked results, algebraic properties and a slower
 * inverse in double precision. The layout the tests assume is that points are row vectors
 * multiplied from the left, so translation sits in row 3 and the left factor of a product acts
 * first. ReferenceInverse is the yardstick for the random sweep, and ExpectMatrixNear does the
 * element-by-element comparison for the smaller cases.
 */
#include "Core/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

using Rows = float[4][4];

// The tolerance is absolute and applies to each element. Passing 0 asks for equal values.
void ExpectMatrixNear(const Matrix& actual, const Rows& expected, float tolerance)
{
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_NEAR(actual.m[i][j], expected[i][j], tolerance) << "element [" << i << "][" << j << "]";
        }
    }
}

// Written for row vectors: at 90 degrees the cosine is 0 and the sine 1, so the point (1, 0, 0)
// picks out row 0 and becomes (0, 0, -1).
Matrix RotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Matrix{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}

// Gauss-Jordan with partial pivoting in double precision: the slow, obvious reference.
bool ReferenceInverse(const Matrix& in, double out[4][4])
{
    // The left half holds the input and the right half the identity. The row operations that turn
    // the left half into the identity turn the right half into the inverse.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            a[i][j] = in.m[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c)
    {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
        {
            // Dividing by the largest candidate in the column keeps rounding errors small and
            // avoids a zero pivot while another row still offers a usable one.
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
            {
                pivot = r;
            }
        }
        // Even the largest candidate is zero, so the matrix is singular. The output is left
        // unwritten, and the caller must not read it after a false result.
        if (a[pivot][c] == 0.0)
        {
            return false;
        }
        for (int j = 0; j < 8; ++j)
        {
            std::swap(a[c][j], a[pivot][j]);
        }
        // The pivot is copied first because the loop overwrites a[c][c] with 1, and the remaining
        // columns still need the old value.
        const double p = a[c][c];
        for (int j = 0; j < 8; ++j)
        {
            a[c][j] /= p;
        }
        for (int r = 0; r < 4; ++r)
        {
            if (r == c)
            {
                continue;
            }
            // Copied for the same reason: the loop turns a[r][c] into zero partway through.
            const double f = a[r][c];
            for (int j = 0; j < 8; ++j)
            {
                a[r][j] -= f * a[c][j];
            }
        }
    }
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            out[i][j] = a[i][j + 4];
        }
    }
    return true;
}

} // namespace

TEST(MatrixTest, LookAtFromAboveTheGround)
{
    Matrix view;
    MatrixLookAt(view, Vector4{0, 30, 0, 1}, Vector4{0, 0, 0, 1}, Vector4{0, 0, -1, 0});
    // The camera axes stand in the columns: x is (1, 0, 0), y is the given up (0, 0, -1), and z
    // points from the target back to the eye, (0, 1, 0). Row 3 moves the eye, 30 along z, to the
    // origin.
    const Rows expected = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, -30, 1}};
    ExpectMatrixNear(view, expected, 1e-6f);
}

TEST(MatrixTest, LookAtPutsTheTargetOnNegativeZ)
{
    const Vector4 eye{3, 12, 9, 1};
    const Vector4 target{-1, 0, 2, 1};
    Matrix view;
    MatrixLookAt(view, eye, target, Vector4{0, 1, 0, 0});
    const Vector4 seen = Vector4Transform(target, view);
    // The eye and target differ by 4, 12 and 7, so the distance is the root of 209, about 14.46.
    // The target must appear that far down the negative z axis.
    const float distance = std::sqrt(4.0f * 4.0f + 12.0f * 12.0f + 7.0f * 7.0f);
    EXPECT_NEAR(seen.x, 0, 1e-4f);
    EXPECT_NEAR(seen.y, 0, 1e-4f);
    EXPECT_NEAR(seen.z, -distance, 1e-4f);
    const Vector4 origin = Vector4Transform(eye, view);
    EXPECT_NEAR(origin.x, 0, 1e-4f);
    EXPECT_NEAR(origin.y, 0, 1e-4f);
    EXPECT_NEAR(origin.z, 0, 1e-4f);
}

TEST(MatrixTest, LookAtKeepsTheUnnormalisedXAxis)
{
    // Up at 45 degrees to the viewing direction: |x| is sin 45, not 1.
    Matrix view;
    MatrixLookAt(view, Vector4{0, 0, 10, 1}, Vector4{0, 0, 0, 1}, Vector4{0, 1, 1, 0});
    // The x axis is in column 0, so its length is taken down the rows. Here z is (0, 0, 1), and up
    // at unit length is (0, 0.7071, 0.7071), which gives the cross product (0.7071, 0, 0).
    const float length = std::sqrt(view.m[0][0] * view.m[0][0] + view.m[1][0] * view.m[1][0] + view.m[2][0] * view.m[2][0]);
    EXPECT_NEAR(length, 0.7071f, 1e-4f);
}

TEST(MatrixTest, MultiplyAppliesTheLeftMatrixFirst)
{
    Matrix world;
    // The origin first moves to (1, 2, 3) and is then doubled to (2, 4, 6). With the factors
    // swapped it would stay at (1, 2, 3).
    MatrixMultiply(world, MatrixTranslation(1, 2, 3), MatrixScaling(2, 2, 2));
    const Vector4 p = Vector4Transform(Vector4{0, 0, 0, 1}, world);
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.y, 4);
    EXPECT_FLOAT_EQ(p.z, 6);
    EXPECT_FLOAT_EQ(p.w, 1);

    // The other order scales first, then moves.
    MatrixMultiply(world, MatrixScaling(2, 2, 2), MatrixTranslation(1, 2, 3));
    // Here (1, 1, 1) is doubled to (2, 2, 2) and then moved to (3, 4, 5).
    const Vector4 q = Vector4Transform(Vector4{1, 1, 1, 1}, world);
    EXPECT_FLOAT_EQ(q.x, 3);
    EXPECT_FLOAT_EQ(q.y, 4);
    EXPECT_FLOAT_EQ(q.z, 5);
}

TEST(MatrixTest, MultiplyMayWriteIntoAnOperand)
{
    // Sixteen different values make an element that was overwritten too early, or read from the
    // wrong place, visible in the product.
    const Matrix a = Matrix{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
    Matrix b = RotationY(0.3f);
    MatrixMultiply(b, b, MatrixTranslation(4, 5, 6));
    Matrix separate;
    // This product goes into a third matrix, so it serves as the expected result for the two calls
    // that write into an operand.
    MatrixMultiply(separate, a, b);

    Matrix intoLeft = a;
    EXPECT_EQ(&MatrixMultiply(intoLeft, intoLeft, b), &intoLeft);
    Matrix intoRight = b;
    MatrixMultiply(intoRight, a, intoRight);
    Matrix squared = a;
    MatrixMultiply(squared, squared, squared);
    Matrix squaredSeparate;
    MatrixMultiply(squaredSeparate, a, a);
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            // Exact equality is intended: the same numbers go through the same arithmetic, and
            // only the place of the result differs.
            EXPECT_EQ(intoLeft.m[i][j], separate.m[i][j]);
            EXPECT_EQ(intoRight.m[i][j], separate.m[i][j]);
            EXPECT_EQ(squared.m[i][j], squaredSeparate.m[i][j]);
        }
    }
    // The last column of b is (0, 0, 0, 1), as for any product of rotation and translation, so the
    // corner element is exactly 16.
    EXPECT_EQ(separate.m[3][3], 13 * 0 + 14 * 0 + 15 * 0 + 16 * 1.0f);
}

TEST(MatrixTest, InverseOfSingularMatricesLeavesThemUnchanged)
{
    struct Row
    {
        const char* name;
        Matrix matrix;
    };
    const Row rows[] = {
        {"zero row", Matrix{{{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {9, 1, 2, 3}}}},
        {"equal rows", Matrix{{{1, 2, 3, 4}, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 1, 2, 3}}}},
        {"all zero", Matrix{}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Matrix m = row.matrix;
        MatrixInverse(m);
        // The tolerance of 0 means that not even a partly computed inverse may be left in the
        // matrix.
        ExpectMatrixNear(m, row.matrix.m, 0.0f);
    }

    Matrix identity = MatrixIdentity();
    MatrixInverse(identity);
    ExpectMatrixNear(identity, MatrixIdentity().m, 0.0f);

    // A NaN determinant is not zero: the result turns NaN rather than silently staying.
    Matrix withNaN = MatrixIdentity();
    withNaN.m[1][2] = std::nanf("");
    MatrixInverse(withNaN);
    EXPECT_TRUE(std::isnan(withNaN.m[0][0]));
}

TEST(MatrixTest, InverseMatchesADoublePrecisionReference)
{
    // Products of scales in [0.2, 5], rotations, translations in [-100, 100] and a perspective-like
    // projection, as the renderer builds them, plus dense random matrices. Every element must lie within
    // 1e-4 of the largest element of the double-precision inverse (the worst seen is about 4e-5); draws
    // whose condition number (infinity norm) exceeds 1e6 are skipped.
    const double CONDITION_LIMIT = 1e6;
    const double TOLERANCE = 1e-4;
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> angle(-3.14159f, 3.14159f);
    std::uniform_real_distribution<float> scale(0.2f, 5.0f);
    std::uniform_real_distribution<float> offset(-100.0f, 100.0f);
    std::uniform_real_distribution<float> dense(-1.0f, 1.0f);
    // The -1 in row 2 puts the negated z of a point into w, which makes this a perspective matrix
    // and not an affine one.
    const Matrix projection = Matrix{{{1.3f, 0, 0, 0}, {0, 1.73f, 0, 0}, {0, 0, -1.001f, -1}, {0, 0, -0.5005f, 0}}};
    int checked = 0;
    for (int sample = 0; sample < 2000; ++sample)
    {
        Matrix m;
        // Half of the samples are dense. Of the others, every second one also gets the projection,
        // so samples 0 and 4 have it and sample 2 does not.
        if (sample % 2 == 0)
        {
            Matrix rotation = RotationY(angle(random));
            MatrixMultiply(m, MatrixScaling(scale(random), scale(random), scale(random)), rotation);
            MatrixMultiply(m, m, MatrixTranslation(offset(random), offset(random), offset(random)));
            if (sample % 4 == 0)
            {
                MatrixMultiply(m, m, projection);
            }
        }
        else
        {
            for (auto& row : m.m)
            {
                for (float& element : row)
                {
                    element = dense(random);
                }
            }
        }

        double reference[4][4];
        // A singular draw has no inverse to compare with and is not counted as checked.
        if (!ReferenceInverse(m, reference))
        {
            continue;
        }
        double largest = 0;
        double normInput = 0;
        double normInverse = 0;
        for (int i = 0; i < 4; ++i)
        {
            double rowInput = 0;
            double rowInverse = 0;
            for (int j = 0; j < 4; ++j)
            {
                // The largest element sets the scale of the allowed error: if it is 50, each
                // element may be off by 0.005.
                largest = std::max(largest, std::fabs(reference[i][j]));
                rowInput += std::fabs(m.m[i][j]);
                rowInverse += std::fabs(reference[i][j]);
            }
            // The infinity norm is the largest sum of absolute values along a row. The norms of
            // the matrix and its inverse multiply to the condition number.
            normInput = std::max(normInput, rowInput);
            normInverse = std::max(normInverse, rowInverse);
        }
        // Skip ill-conditioned draws: single precision cannot be held to a tolerance there.
        if (normInput * normInverse > CONDITION_LIMIT)
        {
            continue;
        }
        Matrix inverse = m;
        MatrixInverse(inverse);
        for (int i = 0; i < 4; ++i)
        {
            for (int j = 0; j < 4; ++j)
            {
                ASSERT_NEAR(inverse.m[i][j], reference[i][j], TOLERANCE * largest)
                    << "sample " << sample << " element [" << i << "][" << j << "]";
            }
        }
        ++checked;
    }
    // Most draws must really be compared, or the sweep proves nothing.
    EXPECT_GT(checked, 1500);
}

TEST(MatrixTest, GroundPlaneIntersection)
{
    struct Row
    {
        const char* name;
        Vector3 origin;
        Vector3 direction;
        bool hit;
        Vector3 point;
    };
    const float nan = std::nanf("");
    // The hit point is where y reaches 0. For the oblique row that takes 10 / 2 = 5 steps of the
    // direction, from (2, 10, -3) to (7, 0, -0.5). The almost parallel ray would meet the plane
    // about 111111 units away and counts as a miss.
    const Row rows[] = {
        {"straight down", {0, 10, 0}, {0, -1, 0}, true, {0, 0, 0}},
        {"parallel", {0, 10, 0}, {1, 0, 0}, false, {}},
        {"almost parallel", {0, 10, 0}, {1, -0.00009f, 0}, false, {}},
        {"pointing away", {0, 10, 0}, {0, 1, 0}, false, {}},
        {"just above, within the tolerance", {0, 0.00001f, 0}, {0, 1, 0}, true, {0, 0, 0}},
        {"oblique", {2, 10, -3}, {1, -2, 0.5f}, true, {7, 0, -0.5f}},
        {"from below", {1, -4, 1}, {0, 2, 1}, true, {1, 0, 3}},
        {"NaN origin", {0, nan, 0}, {0, -1, 0}, false, {}},
        {"NaN direction", {0, 10, 0}, {0, nan, 0}, false, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The -7 values are markers: after a miss they must still be there, so a caller's point is
        // only changed by a hit.
        Vector3 out{-7, -7, -7};
        // The direction comes before the origin. Both are Vector3, so the compiler would accept
        // them the wrong way round.
        EXPECT_EQ(IntersectGroundPlane(row.direction, row.origin, out), row.hit);
        const Vector3 expected = row.hit ? row.point : Vector3{-7, -7, -7};
        EXPECT_NEAR(out.x, expected.x, 1e-5f);
        EXPECT_NEAR(out.y, expected.y, 1e-5f);
        EXPECT_NEAR(out.z, expected.z, 1e-5f);
    }
}
