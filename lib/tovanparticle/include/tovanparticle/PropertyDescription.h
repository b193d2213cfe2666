#pragma once
// The name and value kind of one property of a particle object. The particle library
// numbers its kinds itself; the GUI library's numbers differ.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

namespace tovanparticle
{
	class PropertyDescription
	{
	public:
		enum Type
		{
			INT = 0,
			FLOAT = 1,
			BOOL = 4,
			STRING = 5,
			// One word out of a fixed list.
			ENUM = 6,
			VECTOR2 = 8,
			VECTOR3 = 9,
			COLOR = 10,
			// "min;max" or a single value.
			RANGE_FLOAT = 11,
			RANGE_VECTOR2 = 12,
			RANGE_VECTOR3 = 13,
			// "time:value" entries separated by blanks.
			TIMED_COLOR = 14,
			TIMED_FLOAT = 15,
			TIMED_VECTOR2 = 16
		};

		PropertyDescription(const qstr& name, int type) : name(name), type(type) { }

		qstr getName() const { return this->name; }
		int getType() const { return this->type; }

		qstr name;
		int type;
	};
}
