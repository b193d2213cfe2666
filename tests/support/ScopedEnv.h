#pragma once
// An environment variable set for a scope; the old value (or its absence) comes back when
// the scope ends.

#include <cstdlib>
#include <string>

namespace kelmtest
{
	class ScopedEnv
	{
	public:
		ScopedEnv(const char* name, const std::string& value) : name(name)
		{
			const char* old = std::getenv(name);
			this->had = (old != nullptr);
			this->old = (old != nullptr ? old : "");
			setenv(name, value.c_str(), 1);
		}

		~ScopedEnv()
		{
			if (this->had)
			{
				setenv(this->name.c_str(), this->old.c_str(), 1);
			}
			else
			{
				unsetenv(this->name.c_str());
			}
		}

		ScopedEnv(const ScopedEnv&) = delete;
		ScopedEnv& operator=(const ScopedEnv&) = delete;

	private:
		std::string name;
		std::string old;
		bool had;
	};
}
