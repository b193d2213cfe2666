#pragma once
// Helpers shared by the tests of the platform utilities.

#include <cstdlib>
#include <string>
#include <vector>

#include <quarn/qlog.h>
#include <quarn/qstr.h>

namespace sorntest
{
	// Sets or unsets environment variables for its lifetime, then puts the old values back.
	class ScopedEnvironment
	{
	public:
		~ScopedEnvironment()
		{
			for (auto it = this->saved.rbegin(); it != this->saved.rend(); ++it)
			{
				if (it->wasSet)
				{
					setenv(it->name.c_str(), it->value.c_str(), 1);
				}
				else
				{
					unsetenv(it->name.c_str());
				}
			}
		}

		// value null unsets the variable.
		void set(const char* name, const char* value)
		{
			const char* old = getenv(name);
			this->saved.push_back({ name, old != nullptr, old != nullptr ? old : "" });
			if (value != nullptr)
			{
				setenv(name, value, 1);
			}
			else
			{
				unsetenv(name);
			}
		}

	private:
		struct Saved { std::string name; bool wasSet; std::string value; };
		std::vector<Saved> saved;
	};

	// Collects the log lines written while it lives.
	class LogCapture
	{
	public:
		LogCapture() { lines().clear(); qlog::logCallback = &LogCapture::collect; }
		~LogCapture() { qlog::logCallback = nullptr; }
		const std::vector<std::string>& get() const { return lines(); }

	private:
		static std::vector<std::string>& lines() { static std::vector<std::string> all; return all; }
		static void collect(const qstr& tag, const qstr& message) { lines().push_back("[" + tag + "] " + message); }
	};
}
