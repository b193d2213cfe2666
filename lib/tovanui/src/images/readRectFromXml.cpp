#include "tovanui/readRectFromXml.h"

#include <qxml/Node.h>
#include <tovan/tovanUtil.h>

namespace tovanui
{
	vekta::Rectangle readRectFromXml(qxml::Node* node)
	{
		const char* rect = node->findPropertyValue("rect", true);
		if (rect != nullptr)
		{
			return tovan::strToRect(rect);
		}
		vekta::Rectangle result;
		const char* position = node->findPropertyValue("position", true);
		if (position != nullptr)
		{
			vekta::Vector2 v = tovan::strToVector2(position);
			result.x = v.x;
			result.y = v.y;
		}
		else
		{
			result.x = node->getFloat("x", 0.0f);
			result.y = node->getFloat("y", 0.0f);
		}
		const char* size = node->findPropertyValue("size", true);
		if (size != nullptr)
		{
			vekta::Vector2 v = tovan::strToVector2(size);
			result.width = v.x;
			result.height = v.y;
		}
		else
		{
			result.width = node->getFloat("w", 0.0f);
			result.height = node->getFloat("h", 0.0f);
		}
		return result;
	}
}
