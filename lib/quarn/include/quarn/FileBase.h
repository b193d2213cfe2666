#pragma once
// What disk files and game resources share: the open handle and the file name,
// the reads and seeks over the handle, and the pure file-name functions.

#include <cstdio>

#include "quarn/StreamBase.h"

namespace quarn
{
	class FileBase : public StreamBase
	{
	public:
		enum AccessMode : int
		{
			Read = 0, // "rb"
			Write = 1, // "wb"
			Append = 2, // "ab"
			ReadWrite = 3, // "r+b"
			WriteRead = 4, // "w+b"
			AppendRead = 5 // "a+b"
		};

		FileBase() = default;
		~FileBase() override;

		// Closes the file when it is open.
		void close();
		// The normalised path given to the last open; stays set after closing.
		qstr getFilename() const { return this->filename; }

		// The text after the path's last dot when its base name has a dot; empty otherwise.
		static qstr extensionOf(const qstr& path);
		// The path without its last dot and what follows, when the base name has a dot.
		static qstr withoutExtension(const qstr& path);

	protected:
		qstr filename;
		FILE* handle = nullptr;

		// Opens the file (closing an open one first); throws _file_could_not_open.
		// A folder is never opened as a file.
		void _fopen(const qstr& filename, AccessMode mode);

		qstr _descriptor() const override;
		// fread. A read that fails (not the end of the data) throws _file_could_not_read with
		// the system's error: a file cut short by a failing disk is never taken for a whole
		// one. The stream stays usable.
		int _read(void* buffer, int size, int count) override;
		bool _isOpen() const override;
		int _position() const override;
		void _seek(int offset, SeekMode mode) override;
	};
}
