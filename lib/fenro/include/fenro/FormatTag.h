#pragma once
// One parsed markup tag.

#include <quarn/qstr.h>

namespace fenro
{
	struct FormatTag
	{
		enum Type
		{
			// "[]": stands for a literal "["; never stored in a tag list.
			ESCAPE = 0,
			// "[f:name]" or "[f:name:scale]".
			FONT = 1,
			// "[c:name]", "[c:RRGGBB]" or "[c:RRGGBBAA]".
			COLOR = 2,
			// "[x:factor]".
			SCALE = 3,
			// "[n]".
			NO_EFFECT = 4,
			// "[s]" or "[s:colour]".
			SHADOW = 5,
			// "[b]" or "[b:colour]".
			BORDER = 6,
			// "[-]": markup is literal until "[/-]".
			IGNORE_FORMATTING = 7,
			// "[/f]", "[/c]" ...: ends the innermost open tag.
			CLOSE = 8
		};

		Type type = ESCAPE;
		// The argument; "" when there is none.
		qstr data;
		// Byte offset in the plain text from which the tag applies.
		int start = 0;
		// Bytes of the whole tag in the marked-up text.
		int count = 0;

		FormatTag() = default;
		FormatTag(Type type, const qstr& data, int start, int count) : type(type), data(data), start(start), count(count) { }

		bool operator==(const FormatTag& other) const
		{
			return (this->type == other.type && this->data == other.data && this->start == other.start && this->count == other.count);
		}
	};
}
