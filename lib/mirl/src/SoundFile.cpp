/*
 * A failed read stops the file for good: its error is logged once, the failed flag is set, and
 * every later read gives 0.
 */
#include "SoundFile.h"

#include "mirl/mirlMain.h"
#include "quarn/file_could_not_read.h"
#include "quarn/qlog.h"

namespace mirl
{
	int SoundFile::_read(void* buffer, int size, int count)
	{
		if (this->failed)
		{
			return 0;
		}
		try
		{
			return quarn::Resource::_read(buffer, size, count);
		}
		catch (const quarn::_file_could_not_read& e)
		{
			this->failed = true;
			qlog::error(logTag, e.getMessage());
			return 0;
		}
	}
}
