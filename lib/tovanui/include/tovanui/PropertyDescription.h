#pragma once
// The name and value kind of one string-keyed property; classes publish tables of these
// for the script API and the debug UI.

#include <quarn/qstr.h>

namespace tovanui
{
	class PropertyDescription
	{
	public:
		enum Type
		{
			INT = 0,
			FLOAT = 1,
			// A single character; no class of the core uses it.
			CHAR = 2,
			// A colour channel, 0 to 255.
			UCHAR = 3,
			// "1" or "0" when read; any truth text when written.
			BOOL = 4,
			STRING = 5,
			// One of a fixed set of words.
			ENUM = 6,
			// "x,y,w,h".
			RECTANGLE = 7,
			// "x,y".
			VECTOR2 = 8,
			// Hex colour text.
			COLOR = 9
		};

		// A name ending in ":%" stands for a family of parametrised names.
		PropertyDescription(const qstr& name, Type type) : name(name), type(type) { }

		qstr getName() const { return this->name; }
		Type getType() const { return this->type; }

	protected:
		qstr name;
		Type type;
	};
}

// Description tables are qarrays.
#include <quarn/qarray.h>
