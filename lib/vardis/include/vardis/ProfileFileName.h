#pragma once
// The rule between a profile name and its file name in the save folder: the name with "%",
// control bytes and nothing else escaped as "%XX", followed by ".ach". A name that would
// leave the folder or name no file of its own is refused.

#include <quarn/qstr.h>

namespace vardis
{
	class ProfileFileName
	{
	public:
		// Longest file name: leaves room for the safe writer's temporary beside it.
		static const size_t maxLength = 247;

		// Why the name cannot be a profile's file name; empty when it can.
		static qstr problemWith(const qstr& profile);
		// The file name of a usable profile name.
		static qstr fromProfile(const qstr& profile);
		// The profile named by a file name; false for files that are not ".ach" or that name
		// no usable profile.
		static bool toProfile(const qstr& fileName, qstr& profile);
	};
}
