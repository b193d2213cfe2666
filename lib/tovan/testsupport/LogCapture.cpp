/*
 * Routes qlog's single callback into a process-wide list of lines while one LogCapture lives. The
 * constructor clears the list, stores its options where the plain-function callback reads them,
 * and installs the callback. The destructor uninstalls the callback, and the lines stay readable
 * until the next capture is made.
 */
#include "LogCapture.h"

#include <quarn/qlog.h>

namespace kelmtest
{
	// The log takes a plain function, so the filter of the living capture is kept here.
	static LogCapture::Options& activeOptions()
	{
		static LogCapture::Options options;
		return options;
	}

	LogCapture::LogCapture(const Options& options) : debugMode(options.debugMode)
	{
		// Lines from an earlier capture are dropped here, not in the destructor.
		lines().clear();
		activeOptions() = options;
		if (this->debugMode)
		{
			qlog::debugMode = true;
		}
		qlog::logCallback = &LogCapture::receive;
	}

	LogCapture::~LogCapture()
	{
		qlog::logCallback = nullptr;
		// Debug mode is only turned off when this capture turned it on.
		if (this->debugMode)
		{
			qlog::debugMode = false;
		}
	}

	std::vector<std::string>& LogCapture::lines()
	{
		static std::vector<std::string> collected;
		return collected;
	}

	int LogCapture::count(const std::string& text) const
	{
		int result = 0;
		for (const std::string& line : lines())
		{
			// Counts lines, not occurrences: a line holding the text twice adds one.
			result += (line.find(text) != std::string::npos ? 1 : 0);
		}
		return result;
	}

	void LogCapture::receive(const qstr& tag, const qstr& message)
	{
		const LogCapture::Options& options = activeOptions();
		// An empty tag in the options lets every tag through.
		if (options.tag != "" && tag != options.tag)
		{
			return;
		}
		lines().push_back(options.withTag ? tag + ": " + message : message);
	}
}
