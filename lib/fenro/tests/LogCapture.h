/*
 * Captures log lines for tests. Constructing a capture routes qlog's callback into its lines, each
 * prefixed with its tag in brackets. Destroying it detaches the callback.
 */
#pragma once
// Collects the log lines written while it lives.

#include <atomic>
#include <mutex>

#include <quarn/qarray.h>
#include <quarn/qlog.h>
#include <quarn/qstr.h>

class LogCapture
{
public:
	LogCapture()
	{
		instance() = this;
		qlog::logCallback = &LogCapture::callback;
	}

	~LogCapture()
	{
		qlog::logCallback = nullptr;
		instance() = nullptr;
	}

	// Lines holding the text.
	int count(const qstr& text) const
	{
		int result = 0;
		for (const qstr& line : this->lines)
		{
			if (line.find(text) != std::string::npos)
			{
				++result;
			}
		}
		return result;
	}

	qarray<qstr> lines;

private:
	// Only one capture receives lines at a time, so a newer capture takes over the callback.
	// Destroying any capture clears the callback.
	static LogCapture*& instance()
	{
		static LogCapture* current = nullptr;
		return current;
	}

	static void callback(const qstr& tag, const qstr& message)
	{
		if (instance() != nullptr)
		{
			instance()->lines.push_back("[" + tag + "] " + message);
		}
	}
};
