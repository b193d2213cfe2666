#pragma once
// A disk file, opened on first use. A file that cannot be opened (or is a folder) is
// logged and thrown as "Can't open video file: <name>".

#include <cstdio>

#include "theoraplayback/DataSource.h"

namespace theoraplayback
{
	class FileDataSource : public DataSource
	{
	public:
		explicit FileDataSource(const std::string& filename);
		~FileDataSource() override;

		int read(void* buffer, int count) override;
		// The file name.
		std::string repr() override;
		void seek(uint64_t position) override;
		uint64_t size() override;
		// 0 while the file is not open.
		uint64_t tell() override;

	private:
		FILE* filePtr = nullptr;
		std::string filename;
		uint64_t length = 0;

		void _open();
	};
}
