#pragma once
// The session globals around a test that starts the whole engine over a prepared game
// folder: entering makes the folder the resource folder with the user folder under it and
// clears the configuration; leaving clears what Session::destroy leaves behind and restores
// the resource folder, so the next test in the program starts clean.

#include <cstdlib>
#include <string>

#include <quarn/Resource.h>

#include "Profile.h"
#include "Session.h"
#include "VariableDictionary.h"
#include "objects/EngineObjects.h"

namespace startupgame
{
	// Returns the resource folder to give back to leave().
	inline qstr enter(const std::string& folder)
	{
		qstr oldCwd = quarn::Resource::getCwd();
		quarn::Resource::setCwd(folder);
		setenv("XDG_DATA_HOME", (folder + "/home").c_str(), 1);
		Session::cfg.clear();
		Session::userFolder = "";
		return oldCwd;
	}

	inline void leave(const qstr& oldCwd)
	{
		delete Session::profile;
		Session::profile = nullptr;
		Session::transitions.clear();
		Session::activeScene = nullptr;
		Session::previousScene = nullptr;
		Session::viewport = nullptr;
		VariableDictionary::system() = VariableDictionary();
		Session::cfg.clear();
		Session::userFolder = "";
		quarn::Resource::setCwd(oldCwd);
	}
}
