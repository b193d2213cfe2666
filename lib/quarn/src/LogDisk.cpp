/*
 * Thin file-system helpers for the log built on stat, mkdir, opendir and stdio. Existence and size
 * queries answer from stat. Folder creation and recursive removal report only the final outcome as
 * a bool. Whole-file reads and line appends open and close the file on each call. Writer owns one
 * truncated FILE until close or destruction. Failures to open for reading, appending or writing
 * throw quarn::exception with the system's error text, while the folder and clear helpers return
 * false instead.
 */
#include "LogDisk.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quarn/exception.h"

namespace LogDisk
{
	static qstr openError(const qstr& path)
	{
		// Reads errno of the failed fopen, so it must run before any other call can change errno.
		char buffer[256] = "";
		return "Could not open file '" + path + "': " + qstr(strerror_r(errno, buffer, sizeof(buffer)));
	}

	bool folderExists(const qstr& path)
	{
		struct stat info;
		return (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
	}

	bool createFolder(const qstr& path)
	{
		// Each prefix ending at a slash is made in turn: "a/b/c" makes "a", "a/b", then "a/b/c".
		// Starting at 1 means a leading "/" never asks mkdir for an empty path. mkdir failures are
		// ignored; the final folderExists check decides the result.
		for (size_t i = 1; i <= path.size(); ++i)
		{
			if (i == path.size() || path.data()[i] == '/')
			{
				std::string level = path.substr(0, i);
				if (!folderExists(level))
				{
					mkdir(level.c_str(), 0755);
				}
			}
		}
		return folderExists(path);
	}

	bool removeFolder(const qstr& path)
	{
		DIR* dir = opendir(path.c_str());
		if (dir == nullptr)
		{
			return false;
		}
		while (struct dirent* entry = readdir(dir))
		{
			// Skipping "." and ".." keeps the recursion from climbing out of the folder or looping
			// on itself.
			if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
			{
				continue;
			}
			std::string child = path + "/" + entry->d_name;
			struct stat info;
			// Failures on children are not reported; the rmdir below fails, and so yields false,
			// if anything was left behind.
			if (lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
			{
				removeFolder(child);
			}
			else
			{
				unlink(child.c_str());
			}
		}
		closedir(dir);
		return (rmdir(path.c_str()) == 0);
	}

	bool fileExists(const qstr& path)
	{
		struct stat info;
		// A folder, or a file the process cannot read, counts as absent.
		return (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0);
	}

	long long fileSize(const qstr& path)
	{
		struct stat info;
		// A missing file, a folder and an empty file all give 0.
		return (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? (long long)info.st_size : 0);
	}

	bool createOrClear(const qstr& path)
	{
		size_t slash = path.rfind('/');
		// slash > 0 skips "/name", whose parent is the root. The folder result is ignored, and
		// fopen reports the failure instead.
		if (slash != std::string::npos && slash > 0)
		{
			createFolder(path.substr(0, slash));
		}
		FILE* file = fopen(path.c_str(), "wb");
		if (file == nullptr)
		{
			return false;
		}
		fclose(file);
		return true;
	}

	qstr readAll(const qstr& path)
	{
		FILE* file = fopen(path.c_str(), "rb");
		if (file == nullptr)
		{
			throw quarn::exception(openError(path), __FILE__, __LINE__);
		}
		std::string text;
		char buffer[4096];
		size_t count = 0;
		// Reads in 4096-byte chunks until fread returns 0, so a read error ends the loop just as
		// end of file does.
		while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
		{
			text.append(buffer, count);
		}
		fclose(file);
		return text;
	}

	void appendLine(const qstr& path, const qstr& text)
	{
		FILE* file = fopen(path.c_str(), "ab");
		if (file == nullptr)
		{
			throw quarn::exception(openError(path), __FILE__, __LINE__);
		}
		// The file is opened and closed for every line, so each line is flushed to the file before
		// the call returns.
		fprintf(file, "%s\n", text.c_str());
		fclose(file);
	}

	qstr normalize(const qstr& path)
	{
		return path.replaced("\\", "/");
	}

	qstr extensionOf(const qstr& path)
	{
		qstr normalized = normalize(path);
		size_t slash = normalized.rfind('/');
		// "logs.old/run" gives base "run" and no extension. "dir\\x.tar.gz" is normalized first
		// and gives "gz".
		qstr base = (slash == std::string::npos ? normalized : qstr(normalized.substr(slash + 1)));
		size_t dot = base.rfind('.');
		return (dot == std::string::npos ? qstr() : qstr(base.substr(dot + 1)));
	}

	// "wb" empties any existing file as soon as the Writer is built.
	Writer::Writer(const qstr& path) : file(fopen(path.c_str(), "wb"))
	{
		if (this->file == nullptr)
		{
			throw quarn::exception(openError(path), __FILE__, __LINE__);
		}
	}

	Writer::~Writer()
	{
		this->close();
	}

	void Writer::write(const qstr& text)
	{
		if (this->file != nullptr)
		{
			fwrite(text.data(), 1, text.size(), this->file);
		}
	}

	// Closing twice is harmless. After close, write does nothing.
	void Writer::close()
	{
		if (this->file != nullptr)
		{
			fclose(this->file);
			this->file = nullptr;
		}
	}
}
