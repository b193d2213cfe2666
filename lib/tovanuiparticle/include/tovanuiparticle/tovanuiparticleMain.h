#pragma once
// The particle GUI library's front: start (registers the object classes) and stop.

#include <quarn/qstr.h>

namespace tovanuiparticle
{
	extern const qstr logTag;
	// Where bare particle file names are looked for, below the dataset's folder.
	extern const qstr defaultFolder;

	// Registers "tovanuiparticle.Particle", ".Emitter", ".Space" and ".System"; a taken name
	// raises the GUI library's factory-exists exception.
	void init();
	void destroy();
}
