#include "tovan/Win32_Cursor.h"

#include <memory>
#include <string>

#include <kelmwin/Cursor.h>
#include <quarn/Resource.h>
#include <quarn/qlog.h>

#include "tovan/tovanMain.h"

namespace tovan
{
	Win32_Cursor::Win32_Cursor() : handle(nullptr)
	{
	}

	Win32_Cursor::~Win32_Cursor()
	{
		this->_releaseHandle();
	}

	void Win32_Cursor::_releaseHandle()
	{
		// A cursor shown when it goes gives way to the default arrow.
		delete this->handle;
		this->handle = nullptr;
	}

	bool Win32_Cursor::create(const qstr& filename)
	{
		if (filename == "")
		{
			return false;
		}
		this->_releaseHandle();
		// The same full path under which the window found the file.
		this->filename = quarn::Resource::makeFullPath(filename);
		std::string error;
		std::unique_ptr<kelmwin::Cursor> loaded = kelmwin::Cursor::load(this->filename, &error);
		if (loaded == nullptr)
		{
			qlog::warnf(logTag, "Could not load cursor '%s', using the default cursor: %s", this->filename.c_str(), error.c_str());
			return true;
		}
		this->handle = loaded.release();
		return true;
	}
}
