/*
 * Builds a rectangle from a node's attributes. A "rect" attribute wins outright; otherwise the
 * position comes from "position" or from "x" and "y", and the size from "size" or from "w" and
 * "h".
 */
#include "tovanui/readRectFromXml.h"

#include <qxml/Node.h>
#include <quarn/finiteFloat.h>
#include <tovan/tovanUtil.h>

namespace tovanui
{
	// Read for every object a dataset loads, so all seven names are found in one pass.
	enum RectAttribute { RECT, POSITION, X, Y, SIZE, W, H, RECT_ATTRIBUTE_COUNT };
	static const char* const rectAttributeNames[RECT_ATTRIBUTE_COUNT] = { "rect", "position", "x", "y", "size", "w", "h" };

	static float floatOrZero(const char* value)
	{
		return (value != nullptr ? quarn::finiteFloat(value) : 0.0f);
	}

	vekta::Rectangle readRectFromXml(qxml::Node* node)
	{
		const char* values[RECT_ATTRIBUTE_COUNT];
		node->findPropertyValues(rectAttributeNames, RECT_ATTRIBUTE_COUNT, values);
		if (values[RECT] != nullptr)
		{
			return tovan::strToRect(values[RECT]);
		}
		vekta::Rectangle result;
		if (values[POSITION] != nullptr)
		{
			vekta::Vector2 v = tovan::strToVector2(values[POSITION]);
			result.x = v.x;
			result.y = v.y;
		}
		else
		{
			// A missing single value reads as 0, so a node with only x="5" gives position (5, 0).
			result.x = floatOrZero(values[X]);
			result.y = floatOrZero(values[Y]);
		}
		if (values[SIZE] != nullptr)
		{
			vekta::Vector2 v = tovan::strToVector2(values[SIZE]);
			result.width = v.x;
			result.height = v.y;
		}
		else
		{
			result.width = floatOrZero(values[W]);
			result.height = floatOrZero(values[H]);
		}
		return result;
	}
}
