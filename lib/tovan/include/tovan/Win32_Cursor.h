#pragma once

#include "tovan/Cursor.h"

namespace kelmwin
{
	class Cursor;
}

namespace tovan
{
	// A cursor loaded from a game's ".cur" or ".ani" file.
	class Win32_Cursor : public Cursor
	{
	public:
		Win32_Cursor();
		~Win32_Cursor() override;

		// Loads the file (a game resource). True even when the file could not be read:
		// such a cursor shows as the default arrow, and the reason is logged.
		bool create(const qstr& filename) override;

		// The platform cursor; null when loading failed.
		const kelmwin::Cursor* getHandle() const { return this->handle; }

	protected:
		kelmwin::Cursor* handle;

	private:
		void _releaseHandle();
	};
}
