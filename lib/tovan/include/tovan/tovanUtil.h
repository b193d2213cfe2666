#pragma once
// Text forms of geometry values, and generated default names.

#include <quarn/qstr.h>
#include <vekta/Rectangle.h>
#include <vekta/Vector2.h>
#include <vekta/Vector3.h>

namespace tovan
{
	// "x,y" with six decimals per number ("%f").
	qstr vector2ToStr(const vekta::Vector2& vector);
	// "x,y,z".
	qstr vector3ToStr(const vekta::Vector3& vector);
	// "x,y,width,height".
	qstr rectToStr(const vekta::Rectangle& rect);

	// Reads the forms above: exactly 2, 3 or 4 comma-separated parts (blanks around them allowed),
	// a part that is not a number gives 0 and a number out of the float range is clamped.
	// A wrong number of parts throws quarn::exception.
	vekta::Vector2 strToVector2(const qstr& text);
	vekta::Vector3 strToVector3(const qstr& text);
	vekta::Rectangle strToRect(const qstr& text);

	// A new name per call: the prefix with "." turned into "_", then a counter kept per prefix (1, 2, ...).
	// Main thread only.
	qstr generateName(const qstr& prefix);

}
