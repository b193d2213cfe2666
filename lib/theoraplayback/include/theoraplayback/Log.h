#pragma once
// The library's log: one replaceable function every message goes through, also from
// the worker threads.

#include <string>

namespace theoraplayback
{
	using LogFunction = void (*)(const std::string& text);

	// The default: the text and a line break on standard output.
	void theoraDefaultLog(const std::string& text);
	// Routes every message of the library; null restores the default.
	void setLogFunction(LogFunction function);
	LogFunction getLogFunction();
	// Passes the text to the current log function.
	void log(const std::string& text);
}
