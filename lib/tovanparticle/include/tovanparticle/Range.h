#pragma once
// A minimum and a maximum of one value kind, and their text form: the text is cut at every
// ";", the first part is the minimum and the last the maximum, an empty part reads as 0.

#include <quarn/qstr.h>
#include <vekta/Vector2.h>
#include <vekta/Vector3.h>

namespace tovanparticle
{
	template <class T> struct Range
	{
		T min;
		T max;

		Range() : min(), max() { }
		Range(const T& min, const T& max) : min(min), max(max) { }

		bool isConstant() const { return this->min == this->max; }
	};

	// Malformed vectors raise the framework's conversion exception.
	Range<float> parseFloatRange(const qstr& text);
	Range<vekta::Vector2> parseVector2Range(const qstr& text);
	Range<vekta::Vector3> parseVector3Range(const qstr& text);

	// "%f" of the minimum when both are equal, else "min;max".
	qstr floatRangeToStr(const Range<float>& range);
}
