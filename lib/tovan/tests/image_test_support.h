#pragma once
// Shared by the image tests: a capture of the log lines a call writes.

#include <mutex>
#include <vector>

#include <quarn/qlog.h>
#include <quarn/qstr.h>

// Collects every log line written while it lives (one at a time per process).
class ImageLogCapture
{
public:
	ImageLogCapture() { lines().clear(); qlog::logCallback = &ImageLogCapture::collect; }
	~ImageLogCapture() { qlog::logCallback = nullptr; }

	// True when some line contains the text.
	bool contains(const char* text) const
	{
		std::lock_guard<std::mutex> lock(guard());
		for (const qstr& line : lines())
		{
			if (line.find(text) != std::string::npos)
				return true;
		}
		return false;
	}
	size_t count() const
	{
		std::lock_guard<std::mutex> lock(guard());
		return lines().size();
	}

private:
	static std::vector<qstr>& lines() { static std::vector<qstr> all; return all; }
	static std::mutex& guard() { static std::mutex m; return m; }
	static void collect(const qstr& /*tag*/, const qstr& message)
	{
		std::lock_guard<std::mutex> lock(guard());
		lines().push_back(message);
	}
};
