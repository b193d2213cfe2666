#pragma once
// The rectangle of a dataset element: "rect", else "position" or "x" and "y", and "size"
// or "w" and "h" (missing values are 0). Malformed rectangle or vector text raises.

#include <vekta/Rectangle.h>

namespace qxml
{
	class Node;
}

namespace tovanui
{
	vekta::Rectangle readRectFromXml(qxml::Node* node);
}
