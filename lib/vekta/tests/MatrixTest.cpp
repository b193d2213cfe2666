/*
 * Checks the matrix types against worked values: Matrix3 rotations of sample vectors and their
 * storage layout, and the Matrix4 identity, scaling, rotation, product and orthographic
 * projection. Points are pushed through Matrix4 by a local column-vector transform, so each check
 * also pins down the column-major indexing.
 */
#include <gtest/gtest.h>

#include "vekta/Matrix3.h"
#include "vekta/Matrix4.h"

using vekta::Matrix3;
using vekta::Matrix4;
using vekta::Rectangle;
using vekta::Vector3;

namespace
{
	// The column vector (x, y, z, w) transformed by m.
	void transform(const Matrix4& m, const float in[4], float out[4])
	{
		for (int r = 0; r < 4; ++r)
		{
			// out[r] sums row r of m, which is element 4 * c + r, times in[c].
			out[r] = 0.0f;
			for (int c = 0; c < 4; ++c)
			{
				out[r] += m.data[4 * c + r] * in[c];
			}
		}
	}

	void expectNear(const Vector3& expected, const Vector3& actual)
	{
		// A 1e-6 tolerance absorbs the float rounding of sin and cos.
		EXPECT_NEAR(expected.x, actual.x, 1e-6f);
		EXPECT_NEAR(expected.y, actual.y, 1e-6f);
		EXPECT_NEAR(expected.z, actual.z, 1e-6f);
	}
}

TEST(Matrix3, RotationTurnsCounterClockwiseAboutTheAxis)
{
	struct Case { float degrees; Vector3 axis; Vector3 v; Vector3 expected; };
	const Case cases[] = {
		{ 90.0f, Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f) },
		{ 90.0f, Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f) },
		{ 90.0f, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f) },
		// the axis is normalised first
		{ -90.0f, Vector3(0.0f, 0.0f, 5.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f) },
		// a third of a turn about the diagonal cycles the axes
		{ 120.0f, Vector3(1.0f, 1.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f) },
		// vectors on the axis stay
		{ 33.0f, Vector3(0.0f, 2.0f, 0.0f), Vector3(0.0f, 3.0f, 0.0f), Vector3(0.0f, 3.0f, 0.0f) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.degrees);
		Matrix3 m;
		m.setRotation(c.degrees, c.axis);
		expectNear(c.expected, m * c.v);
	}
}

TEST(Matrix3, RotationLayoutIsColumnMajor)
{
	Matrix3 m;
	m.setRotation(90.0f, Vector3(0.0f, 0.0f, 1.0f));
	// row 1, column 0 holds +sin; row 0, column 1 holds -sin
	EXPECT_NEAR(1.0f, m.data[1], 1e-7f);
	EXPECT_NEAR(-1.0f, m.data[3], 1e-7f);
	// data[8] = 1 x (1 - c) + c, which is 1 for any angle about z.
	EXPECT_FLOAT_EQ(1.0f, m.data[8]);
}

TEST(Matrix4, IdentityAndScale)
{
	Matrix4 m;
	m.data[3] = 7.0f;
	m.setIdentity();
	for (int i = 0; i < 16; ++i)
	{
		// Indices 0, 5, 10 and 15 are the diagonal; the earlier data[3] = 7 must be cleared as
		// well.
		EXPECT_EQ((i % 5 == 0) ? 1.0f : 0.0f, m.data[i]) << i;
	}
	m.scale(2.0f, 3.0f, 1.0f);
	EXPECT_EQ(2.0f, m.data[0]);
	EXPECT_EQ(3.0f, m.data[5]);
	EXPECT_EQ(1.0f, m.data[10]);
	EXPECT_EQ(1.0f, m.data[15]);
	// Scaling multiplies whole columns and leaves the translation.
	Matrix4 t;
	for (int i = 0; i < 16; ++i)
	{
		t.data[i] = (float)(i + 1);
	}
	t.scale(2.0f, 3.0f, 4.0f);
	for (int i = 0; i < 16; ++i)
	{
		const float factor[4] = { 2.0f, 3.0f, 4.0f, 1.0f };
		// i / 4 is the column of element i, so column 3 gets the factor 1.
		EXPECT_EQ((float)(i + 1) * factor[i / 4], t.data[i]) << i;
	}
}

TEST(Matrix4, SetRotationClearsTranslation)
{
	Matrix4 m;
	for (int i = 0; i < 16; ++i)
	{
		m.data[i] = 9.0f;
	}
	m.setRotation(90.0f, Vector3(0.0f, 0.0f, 1.0f));
	Matrix3 r;
	r.setRotation(90.0f, Vector3(0.0f, 0.0f, 1.0f));
	for (int c = 0; c < 3; ++c)
	{
		for (int row = 0; row < 3; ++row)
		{
			EXPECT_EQ(r.data[3 * c + row], m.data[4 * c + row]);
		}
	}
	// 3, 7 and 11 are row 3 of the first three columns and 12 to 14 are the translation; all of
	// them held 9 before.
	for (int i : { 3, 7, 11, 12, 13, 14 })
	{
		EXPECT_EQ(0.0f, m.data[i]) << i;
	}
	EXPECT_EQ(1.0f, m.data[15]);
}

TEST(Matrix4, RotateMultipliesOnTheRight)
{
	// A translation followed by rotate: the rotation applies first to the point,
	// then the translation.
	Matrix4 m;
	m.data[12] = 10.0f;
	m.data[13] = 20.0f;
	m.rotate(0.0f, 0.0f, 1.0f, 90.0f);
	const float p[4] = { 1.0f, 0.0f, 0.0f, 1.0f };
	float out[4];
	transform(m, p, out);
	// (1, 0, 0) turned 90 degrees about z is (0, 1, 0), which the translation (10, 20) then moves
	// to (10, 21).
	EXPECT_NEAR(10.0f, out[0], 1e-5f);
	EXPECT_NEAR(21.0f, out[1], 1e-5f);
	EXPECT_NEAR(0.0f, out[2], 1e-6f);
	EXPECT_EQ(1.0f, out[3]);
	// The translation column is untouched by a right-hand rotation.
	EXPECT_EQ(10.0f, m.data[12]);
	EXPECT_EQ(20.0f, m.data[13]);
}

TEST(Matrix4, ProductOrder)
{
	Matrix4 a;
	Matrix4 b;
	for (int i = 0; i < 16; ++i)
	{
		a.data[i] = (float)i;
		// a holds small integers and b only -1, 0 and 1, so every sum is exact in float and
		// EXPECT_EQ can compare them.
		b.data[i] = (float)(i % 3) - 1.0f;
	}
	Matrix4 p = a * b;
	for (int c = 0; c < 4; ++c)
	{
		for (int r = 0; r < 4; ++r)
		{
			float sum = 0.0f;
			for (int k = 0; k < 4; ++k)
			{
				// This uses the same summation order as operator*: row r of a times column c of b.
				sum += a.data[4 * k + r] * b.data[4 * c + k];
			}
			EXPECT_EQ(sum, p.data[4 * c + r]);
		}
	}
	// Multiplying on the right by the identity must give a back exactly.
	EXPECT_TRUE(a * Matrix4() == a);
	EXPECT_TRUE(a * b != b * a);
}

TEST(Matrix4, OrthoProjection)
{
	struct Case { Rectangle view; float px, py; float ex, ey; };
	const Case cases[] = {
		{ Rectangle(0.0f, 0.0f, 800.0f, 600.0f), 0.0f, 0.0f, -1.0f, 1.0f },
		{ Rectangle(0.0f, 0.0f, 800.0f, 600.0f), 800.0f, 600.0f, 1.0f, -1.0f },
		{ Rectangle(0.0f, 0.0f, 800.0f, 600.0f), 400.0f, 300.0f, 0.0f, 0.0f },
		// the view position enters with a plus sign
		{ Rectangle(100.0f, 50.0f, 800.0f, 600.0f), 0.0f, 0.0f, -0.75f, 1.0f - 100.0f / 600.0f },
		{ Rectangle(100.0f, 50.0f, 800.0f, 600.0f), 700.0f, 550.0f, 1.0f, -1.0f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.view.x << " " << c.px << "," << c.py);
		Matrix4 m;
		// E.g. view x = 100 and px = 0 give 2 x 100 / 800 - 1 = -0.75.
		m.setOrthoProjection(c.view);
		const float p[4] = { c.px, c.py, 0.0f, 1.0f };
		float out[4];
		transform(m, p, out);
		EXPECT_NEAR(c.ex, out[0], 1e-6f);
		EXPECT_NEAR(c.ey, out[1], 1e-6f);
		EXPECT_EQ(0.0f, out[2]);
		EXPECT_EQ(1.0f, out[3]);
	}
	Matrix4 m;
	m.setOrthoProjection(Rectangle(0.0f, 0.0f, 800.0f, 600.0f));
	EXPECT_EQ(-2.0f, m.data[10]);
	// z maps to -2z
	const float p[4] = { 0.0f, 0.0f, 0.5f, 1.0f };
	float out[4];
	transform(m, p, out);
	// data[14] is 0, so out[2] comes from data[10] alone: -2 x 0.5 = -1.
	EXPECT_EQ(-1.0f, out[2]);
}
