#pragma once

#include <quarn/qstr.h>

namespace tovan
{
	// A mouse cursor the window can show; the platform subclass loads the picture.
	class Cursor
	{
	public:
		Cursor() = default;
		virtual ~Cursor() = default;

		// Loads the cursor from the file; the base only stores the name and succeeds.
		virtual bool create(const qstr& filename);

		// The path the cursor was loaded from.
		qstr getFilename() const { return this->filename; }

	protected:
		qstr filename;
	};
}
