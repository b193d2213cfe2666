#pragma once
// A sound's file, which the decoders read from inside their own C code and where a read that
// gives nothing is the end of the data: a read that fails is logged once, naming the file and
// the system's reason, and the file gives nothing more. The source then refuses the file, or
// a sound streamed from it ends there.

#include "quarn/Resource.h"

namespace mirl
{
	class SoundFile : public quarn::Resource
	{
	public:
		// A read of the file failed.
		bool hasFailed() const { return this->failed; }

	protected:
		int _read(void* buffer, int size, int count) override;

	private:
		bool failed = false;
	};
}
