#pragma once
// A clip read from the game's resources (relative to the resource working folder).

#include <quarn/Resource.h>

#include "theoraplayback/DataSource.h"

namespace theoraplayback
{
	class TovanVideoDataSource : public DataSource
	{
	public:
		// Opens the resource; a missing one throws the resource's own exception.
		explicit TovanVideoDataSource(const std::string& filename);
		~TovanVideoDataSource() override;

		int read(void* buffer, int count) override;
		// "QRESOURCE:" + name.
		std::string repr() override;
		// The resource stream takes 32-bit offsets: positions past its size go to the end.
		void seek(uint64_t position) override;
		uint64_t size() override;
		uint64_t tell() override;

	private:
		quarn::Resource stream;
		std::string filename;
		int length = 0;
	};
}
