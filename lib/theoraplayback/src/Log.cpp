/*
 * Sends every log line through one replaceable function pointer. It is stored atomically because
 * workers may log while the main thread swaps it. Setting null restores the default, which prints
 * each line to standard output.
 */
#include "theoraplayback/Log.h"

#include <atomic>
#include <cstdio>

namespace theoraplayback
{
	namespace
	{
		// Workers log while the main thread may swap the function.
		std::atomic<LogFunction> logFunction{theoraDefaultLog};
	}

	void theoraDefaultLog(const std::string& text)
	{
		std::printf("%s\n", text.c_str());
	}

	void setLogFunction(LogFunction function)
	{
		logFunction = function != nullptr ? function : theoraDefaultLog;
	}

	LogFunction getLogFunction()
	{
		return logFunction.load();
	}

	void log(const std::string& text)
	{
		logFunction.load()(text);
	}
}
