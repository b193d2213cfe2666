#include "tovan/tovanUtil.h"

#include <quarn/exception.h>
#include <quarn/finiteFloat.h>
#include <quarn/qarray.h>
#include <quarn/qmap.h>

namespace tovan
{
	// Source and lines that the conversion errors have always reported; log readers search for them.
	static const char* const utilSource = "src/tovanUtil";
	static const int vector2ErrorLine = 182;
	static const int vector3ErrorLine = 192;
	static const int rectErrorLine = 202;

	// One component: blanks around it ignored, 0 when it does not begin with a number.
	// Kept finite so that no later float-to-integer conversion of a geometry value can go astray.
	static float readComponent(const qstr& part)
	{
		return quarn::finiteFloat(part.trimmed());
	}

	// The components of text, which must have exactly count parts.
	static qarray<float> readComponents(const qstr& text, int count, const char* typeName, int errorLine)
	{
		qarray<qstr> parts = text.split(",");
		if ((int)parts.size() != count)
		{
			throw quarn::exception("Cannot convert string '" + text + "' to " + typeName + ".", utilSource, errorLine);
		}
		qarray<float> result;
		for (const qstr& part : parts)
		{
			result.push_back(readComponent(part));
		}
		return result;
	}

	qstr vector2ToStr(const vekta::Vector2& vector)
	{
		return qsprintf("%f%c%f", vector.x, ',', vector.y);
	}

	qstr vector3ToStr(const vekta::Vector3& vector)
	{
		return qsprintf("%f%c%f%c%f", vector.x, ',', vector.y, ',', vector.z);
	}

	qstr rectToStr(const vekta::Rectangle& rect)
	{
		return qsprintf("%f%c%f%c%f%c%f", rect.x, ',', rect.y, ',', rect.width, ',', rect.height);
	}

	vekta::Vector2 strToVector2(const qstr& text)
	{
		qarray<float> c = readComponents(text, 2, "vekta::Vector2", vector2ErrorLine);
		return vekta::Vector2(c[0], c[1]);
	}

	vekta::Vector3 strToVector3(const qstr& text)
	{
		qarray<float> c = readComponents(text, 3, "vekta::Vector3", vector3ErrorLine);
		return vekta::Vector3(c[0], c[1], c[2]);
	}

	vekta::Rectangle strToRect(const qstr& text)
	{
		qarray<float> c = readComponents(text, 4, "vekta::Rectangle", rectErrorLine);
		return vekta::Rectangle(c[0], c[1], c[2], c[3]);
	}

	qstr generateName(const qstr& prefix)
	{
		static qmap<qstr, int> counters;
		int counter = ++counters[prefix];
		return prefix.replaced(".", "_") + qstr(counter);
	}

}
