#pragma once
// A description of the machine, gathered once.

#include <quarn/qstr.h>
#include <vekta/Vector2.h>

namespace tovan
{
	struct SystemInfo
	{
		// Name of the operating system.
		qstr name;
		// Processor architecture of this build, as the system names it ("x86_64").
		qstr cpuArch;
		// Width of a pointer in this build.
		int architectureBits;
		// Major.minor version of the operating system.
		float osVersion;
		int cpuCores;
		// Total physical memory in megabytes.
		int ram;
		// Width and height of the primary screen in pixels.
		vekta::Vector2 displayResolution;
		float displayDpi;
		// ISO 639 language code, lower case.
		qstr locale;
		// ISO 3166 country code, upper case; empty when the system gives none.
		qstr localeVariant;

		SystemInfo();
	};

	// Whether a display was reached, where windows can open.
	bool hasDisplay();
	// A copy of the machine's description, gathered on the first call.
	SystemInfo getSystemInfo();
	// The application's package name; none on this platform (warns and returns "").
	qstr getPackageName();
	// Processor architecture of the running system, as uname reports it.
	qstr getPlatformArchitecture();
	// Width of a pointer in this build.
	int getPlatformBits();
}
