#pragma once
// Collects the log lines written while it lives.

#include <string>
#include <vector>

#include <quarn/qstr.h>

namespace kelmtest
{
	class LogCapture
	{
	public:
		struct Options
		{
			// Only lines of this tag; empty: every tag.
			qstr tag;
			// Lines kept as "tag: message" rather than the message alone.
			bool withTag = false;
			// Debug lines are written too while it lives.
			bool debugMode = false;
		};

		LogCapture() : LogCapture(Options()) { }
		explicit LogCapture(const Options& options);
		~LogCapture();
		LogCapture(const LogCapture&) = delete;
		LogCapture& operator=(const LogCapture&) = delete;

		static std::vector<std::string>& lines();

		// How many of the lines contain the text.
		int count(const std::string& text) const;
		bool contains(const std::string& text) const { return this->count(text) > 0; }

	private:
		bool debugMode;

		static void receive(const qstr& tag, const qstr& message);
	};
}
