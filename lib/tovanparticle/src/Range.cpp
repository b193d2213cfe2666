/*
 * Parses text such as "1;3" into a range by the part before the first ';' and after the last, so
 * "2" gives 2 to 2 and an empty part gives T(); floatRangeToStr writes the reverse.
 */
#include "tovanparticle/Range.h"

#include <quarn/finiteFloat.h>
#include <tovan/tovanUtil.h>

namespace tovanparticle
{
	template <class T> static Range<T> parseRange(const qstr& text, T (*parse)(const qstr&))
	{
		qarray<qstr> parts = text.split(';');
		const qstr& first = parts.first();
		const qstr& last = parts[-1];
		return Range<T>((first == "" ? T() : parse(first)), (last == "" ? T() : parse(last)));
	}

	Range<float> parseFloatRange(const qstr& text)
	{
		return parseRange<float>(text, &quarn::finiteFloat);
	}

	Range<vekta::Vector2> parseVector2Range(const qstr& text)
	{
		return parseRange<vekta::Vector2>(text, &tovan::strToVector2);
	}

	Range<vekta::Vector3> parseVector3Range(const qstr& text)
	{
		return parseRange<vekta::Vector3>(text, &tovan::strToVector3);
	}

	qstr floatRangeToStr(const Range<float>& range)
	{
		if (range.isConstant())
		{
			// A constant range is written as one number, which parses back to the same min and
			// max.
			return qstr(range.min);
		}
		return qstr(range.min) + ";" + qstr(range.max);
	}
}
