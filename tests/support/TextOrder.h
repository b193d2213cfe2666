#pragma once
// Checks on texts such as logs: lines in an expected order, and how often a line occurs.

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

	// How many times the needle occurs in the text, not overlapping.
	inline int countOf(const std::string& text, const std::string& needle)
	{
		int count = 0;
		for (size_t at = text.find(needle); !needle.empty() && at != std::string::npos; at = text.find(needle, at + needle.size()))
		{
			++count;
		}
		return count;
	}
}
