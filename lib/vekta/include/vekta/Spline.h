#pragma once

#include "quarn/qarray.h"
#include "quarn/qmap.h"

#include "Vector2.h"

namespace vekta
{
	// A cardinal spline through 2D points, open (with optional end tangents) or closed
	// into a loop. It is evaluated by a parameter t from 0 to 1 in which each segment
	// takes a share proportional to its length.
	class Spline
	{
	public:
		// An empty open spline.
		Spline();

		// Rebuilds the curve through the points. On an open spline a tangent other than
		// (0, 0) sets the curve's direction and speed at that end (at tension 0.5).
		// With fewer than two points there is nothing to close or to give tangents to:
		// the curve is that single point (or nothing) and both are ignored.
		void setPoints(const qarray<Vector2>& points, bool closed = false, double tension = 0.5,
			Vector2 startTangent = Vector2(), Vector2 endTangent = Vector2());

		// The point at t. Above 1 only the fractional part counts; t = 1 and t < 0 give
		// the first point; (0, 0) when the spline is empty.
		Vector2 calcPosition(double t) const;
		// The unit direction at t. Near the end of an open spline (t above 0.989) the
		// direction computed most recently is returned instead.
		Vector2 calcTangent(double t);
		// The tangent turned by a quarter turn: (-tangent.y, tangent.x).
		Vector2 calcNormal(double t);

		// The length along the curve.
		double getTotalLength() const { return this->totalLength; }
		// The control points: the given ones with the added ones at both ends.
		const qarray<Vector2>& getControlPoints() const { return this->controlPoints; }
		// One length per segment, in order.
		const qarray<double>& getSegmentLengths() const { return this->segmentLengths; }

	protected:
		bool closed;
		double totalLength;
		double tension;
		qarray<Vector2> controlPoints;
		qarray<double> segmentLengths;
		Vector2 lastTangent;
		// The fraction of the total length at each segment's end -> the segment's index.
		qmap<double, int> parameterMap;

		// The curve point between control points j and j + 1 at the local parameter u.
		Vector2 _calcSegmentPoint(int j, double u) const;
		// Measures every segment and rebuilds the parameter map.
		void _updateLengths();
	};

}
