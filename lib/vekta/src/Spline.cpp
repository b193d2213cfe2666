/*
 * Builds a cardinal spline by padding the given points with a control point at each end (or
 * wrapping them for a loop), measuring each segment with chords and storing the running length
 * fractions in parameterMap. calcPosition looks t up in that map and evaluates the matching
 * segment. calcTangent takes the difference of two positions and keeps the result in lastTangent,
 * which calcNormal also goes through. Until setPoints runs, every query gives (0, 0).
 */
#include <math.h>

#include <algorithm>

#include "vekta/Spline.h"

namespace vekta
{
	// Above this an open spline has no room left for the tangent's look-ahead.
	static const double TANGENT_STEP = 0.01;
	static const double LAST_TANGENT_LIMIT = 0.989;
	// Chords per segment when measuring its length.
	static const int SAMPLES_PER_SEGMENT = 16;

	Spline::Spline() : closed(false), totalLength(0.0), tension(0.5)
	{
	}

	void Spline::setPoints(const qarray<Vector2>& points, bool closed, double tension, Vector2 startTangent, Vector2 endTangent)
	{
		this->controlPoints.clear();
		this->segmentLengths.clear();
		this->parameterMap.clear();
		this->totalLength = 0.0;
		this->closed = closed;
		this->tension = tension;
		int count = (int)points.size();
		if (count < 2)
		{
			// The end points below would need a second point; one point is a spline
			// without segments that stays on that point.
			if (count == 1)
			{
				this->controlPoints.push_back(points[0]);
				this->controlPoints.push_back(points[0]);
				this->controlPoints.push_back(points[0]);
			}
			this->lastTangent = Vector2();
			return;
		}
		const Vector2 zero;
		if (closed)
		{
			this->controlPoints.push_back(points[count - 1]);
		}
		else if (startTangent != zero)
		{
			// The start slope of segment 1 is tension x (points[1] - this point), so at tension
			// 0.5 it equals startTangent.
			this->controlPoints.push_back(points[1] - startTangent * 2.0f);
		}
		else
		{
			this->controlPoints.push_back(points[0]);
		}
		this->controlPoints.insert(this->controlPoints.end(), points.begin(), points.end());
		if (closed)
		{
			// With the last point in front and the first two behind, the closing segment from the
			// last point back to the first has neighbours on both sides.
			this->controlPoints.push_back(points[0]);
			this->controlPoints.push_back(points[1]);
		}
		else if (endTangent != zero)
		{
			this->controlPoints.push_back(points[count - 2] + endTangent * 2.0f);
		}
		else
		{
			this->controlPoints.push_back(points[count - 1]);
		}
		this->_updateLengths();
		this->lastTangent = (this->calcPosition(TANGENT_STEP) - this->calcPosition(0.0)).normalized();
	}

	void Spline::_updateLengths()
	{
		// Open splines have count + 2 control points and count - 1 segments; closed ones have
		// count + 3 and count.
		int segmentCount = (int)this->controlPoints.size() - 3;
		for (int i = 0; i < segmentCount; ++i)
		{
			double length = 0.0;
			Vector2 previous = this->_calcSegmentPoint(i + 1, 0.0);
			for (int k = 1; k <= SAMPLES_PER_SEGMENT; ++k)
			{
				Vector2 current = this->_calcSegmentPoint(i + 1, (double)k / SAMPLES_PER_SEGMENT);
				Vector2 delta = current - previous;
				length += sqrtf(delta.x * delta.x + delta.y * delta.y);
				previous = current;
			}
			this->segmentLengths.push_back(length);
			this->totalLength += length;
		}
		if (this->totalLength > 0.0)
		{
			double fraction = 0.0;
			for (int i = 0; i < segmentCount; ++i)
			{
				// Keys are running fractions: lengths 1 and 3 give 0.25 -> 0 and 1.0 -> 1.
				double key = fraction + this->segmentLengths[i] / this->totalLength;
				this->parameterMap[key] = i;
				fraction = key;
			}
		}
	}

	Vector2 Spline::_calcSegmentPoint(int j, double u) const
	{
		int last = (int)this->controlPoints.size() - 1;
		double c = this->tension;
		double u2 = u * u;
		double u3 = u2 * u;
		// At u = 0 the weights are 0, 1, 0, 0 and at u = 1 they are 0, 0, 1, 0, so each segment
		// runs from control point j to j + 1. Within this file the clamps only take effect for the
		// one-point spline.
		Vector2 result = this->controlPoints[std::max(0, j - 1)] * (float)(2.0 * c * u2 - c * u - c * u3);
		result += this->controlPoints[j] * (float)((c - 3.0) * u2 + 1.0 + (2.0 - c) * u3);
		result += this->controlPoints[j + 1] * (float)((3.0 - 2.0 * c) * u2 + c * u + (c - 2.0) * u3);
		result += this->controlPoints[std::min(last, j + 2)] * (float)(c * u3 - c * u2);
		return result;
	}

	Vector2 Spline::calcPosition(double t) const
	{
		if (this->controlPoints.size() == 0)
		{
			return Vector2();
		}
		if (t > 1.0)
		{
			t -= trunc(t);
		}
		double start = 0.0;
		for (const auto& entry : this->parameterMap)
		{
			if (start <= t && t < entry.first)
			{
				// E.g. with keys 0.25 and 1.0 and t = 0.5, segment 1 is used with u = 0.25 / 0.75
				// = 1/3.
				return this->_calcSegmentPoint(entry.second + 1, (t - start) / (entry.first - start));
			}
			start = entry.first;
		}
		return this->_calcSegmentPoint(1, 0.0);
	}

	Vector2 Spline::calcTangent(double t)
	{
		if (this->controlPoints.size() == 0)
		{
			return Vector2();
		}
		// The limit keeps the look-ahead t + 0.01 below 1, where calcPosition would return the
		// first point.
		if (t <= LAST_TANGENT_LIMIT || this->closed)
		{
			this->lastTangent = (this->calcPosition(t + TANGENT_STEP) - this->calcPosition(t)).normalized();
		}
		return this->lastTangent;
	}

	Vector2 Spline::calcNormal(double t)
	{
		if (this->controlPoints.size() == 0)
		{
			return Vector2();
		}
		Vector2 tangent = this->calcTangent(t);
		return Vector2(-tangent.y, tangent.x);
	}

}
