#pragma once
// A disk that refuses the writes of per-user files while the object lives: every write fails
// at the step with the error, as a full ("write", ENOSPC) or read-only ("create", EROFS) disk
// would. An error of 0 fails nothing. One at a time.

#include <cstring>

#include <quarn/File.h>

namespace kelmtest
{
	class WriteFailure
	{
	public:
		WriteFailure(int error, const char* step)
		{
			failingError() = error;
			failingStep() = step;
			quarn::File::writeStepHook = (error != 0 ? &WriteFailure::hook : nullptr);
		}
		~WriteFailure() { quarn::File::writeStepHook = nullptr; }
		WriteFailure(const WriteFailure&) = delete;
		WriteFailure& operator=(const WriteFailure&) = delete;

	private:
		static int& failingError()
		{
			static int error = 0;
			return error;
		}
		static const char*& failingStep()
		{
			static const char* step = nullptr;
			return step;
		}
		static int hook(const qstr&, const char* step)
		{
			return (failingStep() != nullptr && strcmp(step, failingStep()) == 0 ? failingError() : 0);
		}
	};
}
