/*
 * Reads a video from a disk file. Every read, seek and size call opens the file first if it is not
 * yet open, so the source can be made and handed over before any I/O. A file that cannot be
 * opened, or that is a folder, is logged and thrown. tell never opens the file and reports 0 until
 * then.
 */
#include "theoraplayback/FileDataSource.h"

#include <sys/stat.h>

#include "theoraplayback/Exception.h"
#include "theoraplayback/Log.h"

namespace theoraplayback
{
	FileDataSource::FileDataSource(const std::string& filename) : filename(filename)
	{
	}

	FileDataSource::~FileDataSource()
	{
		if (this->filePtr != nullptr)
		{
			std::fclose(this->filePtr);
		}
	}

	void FileDataSource::_open()
	{
		if (this->filePtr != nullptr)
		{
			return;
		}
		FILE* file = std::fopen(this->filename.c_str(), "rb");
		struct stat status;
		// A folder opens on Linux, but it is no video file.
		if (file != nullptr && (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)))
		{
			std::fclose(file);
			file = nullptr;
		}
		if (file == nullptr)
		{
			const std::string message = "Can't open video file: " + this->filename;
			log(message);
			THEORAPLAYBACK_THROW(message, "../../src/DataSource.cpp");
		}
		this->filePtr = file;
		// The size is taken from fstat when the file is opened and is not read again later.
		this->length = (uint64_t)status.st_size;
	}

	int FileDataSource::read(void* buffer, int count)
	{
		this->_open();
		if (count <= 0)
		{
			return 0;
		}
		// A count of 0 or less reads nothing. At the end of the file fread returns fewer bytes
		// than asked, down to 0.
		return (int)std::fread(buffer, 1, (size_t)count, this->filePtr);
	}

	std::string FileDataSource::repr()
	{
		return this->filename;
	}

	void FileDataSource::seek(uint64_t position)
	{
		this->_open();
		// fseeko takes an off_t, so positions past 2 GB work where off_t is 64-bit.
		fseeko(this->filePtr, (off_t)position, SEEK_SET);
	}

	uint64_t FileDataSource::size()
	{
		this->_open();
		return this->length;
	}

	uint64_t FileDataSource::tell()
	{
		if (this->filePtr == nullptr)
		{
			return 0;
		}
		const off_t position = ftello(this->filePtr);
		return position < 0 ? 0 : (uint64_t)position;
	}
}
