#pragma once
// A clip held in memory. Positions past the end are clamped to the end.

#include "theoraplayback/DataSource.h"

namespace theoraplayback
{
	class MemoryFileDataSource : public DataSource
	{
	public:
		// Takes ownership of data (released with delete[]).
		MemoryFileDataSource(unsigned char* data, unsigned int size, const std::string& name);
		~MemoryFileDataSource() override;
		MemoryFileDataSource(const MemoryFileDataSource&) = delete;
		MemoryFileDataSource& operator=(const MemoryFileDataSource&) = delete;

		int read(void* buffer, int count) override;
		// "MEM:" + name.
		std::string repr() override;
		void seek(uint64_t position) override;
		uint64_t size() override;
		uint64_t tell() override;

	private:
		std::string name;
		uint64_t length;
		uint64_t position = 0;
		unsigned char* data;
	};
}
