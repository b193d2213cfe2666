/*
 * Installs a receiver as the library's log function on construction and removes it on destruction;
 * lines go into one static vector behind a static mutex, so all instances share them and a new one
 * starts empty.
 */
#pragma once
// Collects the library's log lines while it lives (the library's log is a function pointer).

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <theoraplayback/Log.h>

namespace theoraplayback_test
{
	class TestLog
	{
	public:
		TestLog() { theoraplayback::setLogFunction(receive); clear(); }
		~TestLog() { theoraplayback::setLogFunction(nullptr); }

		static void clear()
		{
			std::lock_guard<std::mutex> lock(mutex());
			lines().clear();
		}

		std::vector<std::string> snapshot() const
		{
			std::lock_guard<std::mutex> lock(mutex());
			return lines();
		}

		int count(const std::string& text) const
		{
			std::lock_guard<std::mutex> lock(mutex());
			return (int)std::count_if(lines().begin(), lines().end(),
			                          [&](const std::string& line) { return line.find(text) != std::string::npos; });
		}

		bool contains(const std::string& text) const { return this->count(text) > 0; }

	private:
		static std::mutex& mutex()
		{
			static std::mutex m;
			return m;
		}

		static std::vector<std::string>& lines()
		{
			static std::vector<std::string> l;
			return l;
		}

		// Logs may come from worker threads, hence the lock on every access.
		static void receive(const std::string& text)
		{
			std::lock_guard<std::mutex> lock(mutex());
			lines().push_back(text);
		}
	};
}
