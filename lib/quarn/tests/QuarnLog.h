/*
 * While an instance lives, qlog output goes to its callback, which keeps messages tagged "quarn"
 * in one static list cleared at construction; count reports how many kept lines contain a text.
 * Instances share the list, so a second one clears the first one's lines.
 */
#pragma once
// The quarn log lines written while it lives.

#include <algorithm>
#include <string>
#include <vector>

#include "quarn/qlog.h"

struct QuarnLog
{
	static std::vector<std::string>& lines()
	{
		static std::vector<std::string> all;
		return all;
	}
	static void collect(const qstr& tag, const qstr& message)
	{
		if (tag == "quarn")
		{
			lines().push_back(message);
		}
	}
	QuarnLog()
	{
		lines().clear();
		qlog::logCallback = &collect;
	}
	~QuarnLog() { qlog::logCallback = nullptr; }
	QuarnLog(const QuarnLog&) = delete;
	QuarnLog& operator=(const QuarnLog&) = delete;
	int count(const std::string& text) const
	{
		return (int)std::count_if(lines().begin(), lines().end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
	}
};
