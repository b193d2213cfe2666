#pragma once
// Checks that texts such as logs hold lines in an expected order.

#include <string>
#include <vector>

namespace kelmtest
{
	// "" when the text holds each needle after the one before it; else which one is missing.
	inline std::string missingInOrder(const std::string& text, const std::vector<std::string>& needles)
	{
		size_t at = 0;
		for (const std::string& needle : needles)
		{
			size_t found = text.find(needle, at);
			if (found == std::string::npos)
			{
				return "'" + needle + "' not after what came before it";
			}
			at = found + needle.size();
		}
		return "";
	}
}
