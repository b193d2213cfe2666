#pragma once
// GUI words of an enum whose values run 0, 1, 2, ...: one word per value, in order.

#include <quarn/qstr.h>

namespace tovan
{
	// The word of a value; null for a value outside the list.
	template <class Enum, int N> const char* enumWord(const char* const (&words)[N], Enum value)
	{
		const int index = (int)value;
		return (index >= 0 && index < N ? words[index] : nullptr);
	}

	// The value of a word (exact, case-sensitive); false, with value untouched, for any other word.
	template <class Enum, int N> bool enumFromWord(const char* const (&words)[N], const qstr& word, Enum& value)
	{
		for (int i = 0; i < N; ++i)
		{
			if (word == words[i])
			{
				value = (Enum)i;
				return true;
			}
		}
		return false;
	}
}
