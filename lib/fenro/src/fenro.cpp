/*
 * Owns the one global Renderer: init replaces any existing renderer with a new one, and destroy
 * deletes it and clears the pointer.
 */
#include "fenro/fenro.h"

#include <quarn/qlog.h>

namespace fenro
{
	Renderer* renderer = nullptr;
	const qstr logTag = "fenro";

	void init()
	{
		qlog::write(logTag, "Initializing Fenro.");
		delete renderer;
		renderer = new Renderer();
	}

	void destroy()
	{
		if (renderer != nullptr)
		{
			qlog::write(logTag, "Destroying Fenro.");
			Renderer* old = renderer;
			renderer = nullptr;
			delete old;
		}
	}
}
