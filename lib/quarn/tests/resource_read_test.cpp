// Game data whose reads fail: an error naming the file and the system's reason, never what
// came before the failure taken for the whole file.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

#include "FailingRead.h"
#include "ReadOutcome.h"
#include "TempFolder.h"
#include "quarn/Resource.h"
#include "quarn/Stream.h"
#include "quarn/file_could_not_read.h"

namespace
{
	// A page of the process's memory at an address a stream position can reach, with nothing
	// mapped after it: the memory file read from just before its end gives those bytes, then
	// fails. Unmapped again when it goes; at 0 when no such place could be had.
	class LonePage
	{
	public:
		LonePage()
		{
			for (uintptr_t at = 0x20000000; at < 0x70000000 && this->at == 0; at += 0x4000000)
			{
				void* mapped = mmap((void*)at, 2 * this->size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
				if (mapped == MAP_FAILED)
				{
					continue;
				}
				// A kernel that does not know the flag takes the address as a hint only.
				if (mapped != (void*)at)
				{
					munmap(mapped, 2 * this->size);
					continue;
				}
				munmap((char*)mapped + this->size, this->size);
				memset(mapped, 'm', this->size);
				this->at = at;
			}
		}
		~LonePage()
		{
			if (this->at != 0)
			{
				munmap((void*)this->at, this->size);
			}
		}
		LonePage(const LonePage&) = delete;
		LonePage& operator=(const LonePage&) = delete;

		uintptr_t at = 0;
		const size_t size = (size_t)sysconf(_SC_PAGESIZE);
	};
}

using ResourceReadTest = TempFolder;

TEST_F(ResourceReadTest, AReadThatFailsIsAnErrorNamingTheFileNeverTheEndOfIt)
{
	// The process's memory fails a read where nothing is mapped, as at 0; its size is 0, so
	// only the reads that do not stop at the size reach it. The other file claims its size,
	// and its reads fail as on a failing disk.
	const qstr memory = kelmtest::unmappedMemoryFile();
	LonePage page;
	this->write("failing.txt", std::string(5000, 'x'));
	const qstr failing = this->path("failing.txt");
	kelmtest::FailingReads failingReads(failing);
	std::vector<ReadCase<quarn::Resource>> cases = {
		{ "readRaw", memory, [](quarn::Resource& r) { char bytes[16]; r.readRaw(bytes, 16); } },
		{ "loadInt", memory, [](quarn::Resource& r) { r.loadInt(); } },
		// What datasets, texts and pictures are read with.
		{ "read", failing, [](quarn::Resource& r) { r.StreamBase::read(); } },
		{ "readLines", failing, [](quarn::Resource& r) { r.readLines(); } },
		{ "copied into memory", failing, [](quarn::Resource& r) { quarn::Stream copy; copy.writeRaw(r); } },
	};
	if (page.at != 0)
	{
		// Ten bytes come, then the read fails: a short read that is no end of the data.
		cases.push_back({ "readRaw partway", memory, [&page](quarn::Resource& r) {
			r.seek((int)(page.at + page.size - 10), quarn::StreamBase::Start);
			char bytes[16];
			r.readRaw(bytes, 16);
		} });
	}
	expectEachReadFailsNamingItsFile(cases);
	try
	{
		qstr text = quarn::Resource::read(failing);
		ADD_FAILURE() << "read as '" << text << "'";
	}
	catch (const quarn::_file_could_not_read& e)
	{
		EXPECT_TRUE(e.getMessage().endsWith("'" + failing + "' could not be read! System error: " + strerror(EIO))) << e.getMessage();
	}
	EXPECT_EQ(failingReads.reached(), 4) << "each open of the failing file met the failure";
}
