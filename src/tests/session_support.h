/*
 * SetUp makes a folder for the test with a game folder inside it, makes the game folder the
 * resource folder, points XDG_DATA_HOME and USER at test values, and resets the static Session
 * configuration, user folder and log flag. TearDown undoes each of these: it ends logging, clears
 * Session again, puts back the old resource folder and restores each variable it changed. Tests
 * call the write helpers between the two. These put text into the game folder or into the user
 * folder, creating the folder first.
 */
#pragma once
// Fixture of the configuration and utility tests: a game folder as the resource folder, a
// user data folder under the test's own folder, and a fresh session configuration.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/qdir.h>
#include <quarn/qlog.h>

#include "Session.h"
#include "TestFiles.h"

class SessionTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		this->folder = kelmtest::testFolder("session");
		this->game = this->folder + "/game";
		qdir::create(this->game + "/cfg");
		this->oldCwd = quarn::Resource::getCwd();
		quarn::Resource::setCwd(this->game);
		// Saving before overwriting lets TearDown restore the value the variable had before the
		// test, or remove it if it had none.
		this->saveEnvironment("XDG_DATA_HOME", this->folder + "/home");
		this->saveEnvironment("USER", "tester");
		Session::cfg.clear();
		Session::userFolder = "";
		Session::logFileSet = false;
	}

	void TearDown() override
	{
		qlog::finalize();
		Session::logFileSet = false;
		Session::reportKept(Session::SETTINGS | Session::PROGRESS);
		Session::cfg.clear();
		Session::userFolder = "";
		quarn::Resource::setCwd(this->oldCwd);
		// Walking backwards means that if a name was saved twice, the value it had before the
		// first save is the one set last.
		for (auto it = this->environment.rbegin(); it != this->environment.rend(); ++it)
		{
			const auto& saved = *it;
			// The flag records whether the variable existed, so a variable that was missing is
			// removed again rather than left as an empty string.
			if (saved.second.first)
			{
				setenv(saved.first.c_str(), saved.second.second.c_str(), 1);
			}
			else
			{
				unsetenv(saved.first.c_str());
			}
		}
		this->environment.clear();
	}

	// The user data folder the configuration "title: Test" gives.
	std::string userFolder(const std::string& title = "Test") const { return this->folder + "/home/Zentak Games/" + title + "/tester/"; }

	void writeGameFile(const std::string& name, const std::string& text) const
	{
		std::string path = this->game + "/" + name;
		// The parent folder is the path up to its last '/'. For example, "cfg/kelm.cfg" creates
		// game + "/cfg".
		qdir::create(path.substr(0, path.rfind('/')));
		// A gtest ASSERT inside a void helper only returns from the helper, but the failure is
		// still recorded against the test.
		ASSERT_TRUE(quarn::File::writeAtomically(path, text.data(), text.size()));
	}

	void writeUserFile(const std::string& text, const std::string& title = "Test") const
	{
		qdir::create(this->userFolder(title));
		std::string path = this->userFolder(title) + "kelm.cfg";
		ASSERT_TRUE(quarn::File::writeAtomically(path, text.data(), text.size()));
	}

	std::string folder;
	std::string game;

private:
	void saveEnvironment(const std::string& name, const std::string& value)
	{
		const char* old = getenv(name.c_str());
		this->environment.emplace_back(name, std::make_pair(old != nullptr, std::string(old != nullptr ? old : "")));
		setenv(name.c_str(), value.c_str(), 1);
	}

	qstr oldCwd;
	std::vector<std::pair<std::string, std::pair<bool, std::string>>> environment;
};
