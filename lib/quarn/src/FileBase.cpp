/*
 * Wraps a C FILE handle as a binary file opened in one of six access modes. _fopen closes any
 * earlier handle, normalizes the path and maps the mode to an fopen mode text. It rejects folders
 * and throws the open's error, then refreshes the data size from the new handle. close runs
 * _validate before releasing the handle and resets dataSize; the destructor releases it without
 * either step. _read turns a stream error into an exception. The extension helpers use a dot only
 * when one appears in the base name.
 */
#include "quarn/FileBase.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>

#include "quarn/file_could_not_open.h"
#include "quarn/file_could_not_read.h"
#include "quarn/qrdir.h"

namespace quarn
{
	// "e": the handle is not inherited by programs the process starts.
	static const char* modeText(FileBase::AccessMode mode)
	{
		// Read is also the fallback for any unlisted mode value, so such a value opens without
		// creating or truncating a file.
		switch (mode)
		{
		case FileBase::Write:
			return "wbe";
		case FileBase::Append:
			return "abe";
		case FileBase::ReadWrite:
			return "r+be";
		case FileBase::WriteRead:
			return "w+be";
		case FileBase::AppendRead:
			return "a+be";
		case FileBase::Read:
		default:
			return "rbe";
		}
	}

	// Unlike close, this skips _validate and leaves dataSize as it was.
	FileBase::~FileBase()
	{
		if (this->handle != nullptr)
		{
			fclose(this->handle);
			this->handle = nullptr;
		}
	}

	void FileBase::close()
	{
		if (this->handle != nullptr)
		{
			this->_validate();
			fclose(this->handle);
			this->handle = nullptr;
			this->dataSize = 0;
		}
	}

	void FileBase::_fopen(const qstr& filename, AccessMode mode)
	{
		// Closing first keeps a reopen from leaking the earlier handle. If the new open throws,
		// the object is left closed but holding the new filename.
		this->close();
		this->filename = qrdir::normalize(filename);
		FILE* file = fopen(this->filename.c_str(), modeText(mode));
		// errno is saved right after fopen because the fstat and fclose below may overwrite it.
		int error = errno;
		if (file != nullptr)
		{
			// The C library opens a folder for reading; a folder is never a file here.
			struct stat info;
			if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode))
			{
				fclose(file);
				file = nullptr;
				error = EISDIR;
			}
		}
		if (file == nullptr)
		{
			throw _file_could_not_open(this->filename, false, error, __FILE__, __LINE__);
		}
		this->handle = file;
		this->_updateDataSize();
	}

	qstr FileBase::_descriptor() const
	{
		return this->filename;
	}

	int FileBase::_read(void* buffer, int size, int count)
	{
		if (buffer == nullptr || size <= 0 || count <= 0)
		{
			return 0;
		}
		errno = 0;
		size_t got = fread(buffer, (size_t)size, (size_t)count, this->handle);
		// A short read is the end of the data only when the stream says so: what came before
		// a failure is never taken for the whole file.
		if (got < (size_t)count && ferror(this->handle))
		{
			// fread need not set errno, so EIO stands in and the exception always carries a
			// nonzero code. clearerr keeps the stale error flag from marking later reads as
			// failed.
			int error = (errno != 0 ? errno : EIO);
			clearerr(this->handle);
			throw _file_could_not_read(this->filename, error, __FILE__, __LINE__);
		}
		return (int)got;
	}

	bool FileBase::_isOpen() const
	{
		return (this->handle != nullptr);
	}

	int FileBase::_position() const
	{
		long position = ftell(this->handle);
		// ftell's failure value of -1 becomes 0, and offsets beyond the int range clamp; an offset
		// of 3 GiB reports 2147483647.
		return (position < 0 ? 0 : (position > INT_MAX ? INT_MAX : (int)position));
	}

	void FileBase::_seek(int offset, SeekMode mode)
	{
		int origin = SEEK_CUR;
		if (mode == Start)
		{
			origin = SEEK_SET;
		}
		else if (mode == End)
		{
			origin = SEEK_END;
		}
		fseek(this->handle, offset, origin);
	}

	qstr FileBase::extensionOf(const qstr& path)
	{
		// For "dir.v2/a.txt" the base name holds a dot, and the path's last dot is that one,
		// giving "txt". For "dir.v2/readme" the base name has no dot, giving empty.
		if (qrdir::baseName(path).find('.') == std::string::npos)
		{
			return qstr();
		}
		return path.substr(path.rfind('.') + 1);
	}

	qstr FileBase::withoutExtension(const qstr& path)
	{
		if (qrdir::baseName(path).find('.') == std::string::npos)
		{
			return path;
		}
		// "pack/a.tar.gz" gives "pack/a.tar": only the last extension is removed.
		return path.substr(0, path.rfind('.'));
	}
}
