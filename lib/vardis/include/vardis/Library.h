#pragma once
// Start and stop of the achievements library, and the one manager that every free
// function of the library works on.

#include <quarn/qstr.h>

namespace vardis
{
	class Delegate;
	class Manager;

	// "vardis": the tag of this library's log lines.
	extern const qstr logTag;
	// The one manager; null until init and again after destroy.
	extern Manager* manager;
	// Set by platformInit.
	extern bool platformInitialized;

	// Logs "Initializing platform." and sets platformInitialized. Call early at start-up.
	void platformInit();
	// Logs "Initializing Vardis." and creates the manager over savePath (the user data
	// folder, ending in "/") and the application's delegate, unless one exists. Warns when
	// platformInit has not run, and goes on.
	void init(const qstr& savePath, Delegate* delegate);
	// Logs "Destroying Vardis." and deletes the manager, which saves first.
	void destroy();
}
