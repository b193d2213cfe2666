#pragma once
// A started library over a fresh save folder for each test, a delegate with set answers,
// and byte helpers for the files in the save folder.

#include <gtest/gtest.h>

#include <string>

#include <quarn/qdir.h>
#include <quarn/qrdir.h>
#include <vardis/vardis.h>

#include "FileBytes.h"
#include "LogCapture.h"
#include "TestFiles.h"

class TestDelegate : public vardis::Delegate
{
public:
	qmap<qstr, float> answers;
	qarray<qstr> asked;

	float calcProgress(const qstr& name) override
	{
		this->asked.push_back(name);
		return this->answers.tryGet(name, 0.0f);
	}
};

class VardisTest : public ::testing::Test
{
protected:
	qstr root;
	TestDelegate delegate;

	void SetUp() override
	{
		this->root = kelmtest::testFolder("vardis");
		ASSERT_TRUE(qdir::exists(this->root, true));
		vardis::platformInit();
		this->start();
	}

	void TearDown() override
	{
		vardis::destroy();
		qdir::remove(this->root);
	}

	// init over the test's folder, as the engine gives it: ending in "/".
	void start()
	{
		vardis::init(this->root + "/", &this->delegate);
	}

	// destroy (which saves), then init, register the same names and load again: what a
	// restart sees.
	void restart()
	{
		qarray<qstr> names = vardis::manager->achievementNames;
		vardis::destroy();
		this->start();
		vardis::registerAchievements(names);
		vardis::manager->load();
	}

	// init, register, load and create a selected profile with the names at 0.
	void startWith(const qarray<qstr>& names, const qstr& profile = "p1")
	{
		ASSERT_TRUE(vardis::registerAchievements(names));
		ASSERT_TRUE(vardis::manager->load());
		ASSERT_TRUE(vardis::createProfile(profile));
	}

	qstr folder() const
	{
		return qrdir::joinPath(this->root, "vardis");
	}

	qstr path(const qstr& fileName) const
	{
		return qrdir::joinPath(this->folder(), fileName);
	}

	// Writes a file of the save folder, creating the folder.
	void writeFile(const qstr& fileName, const std::string& bytes) const
	{
		qdir::create(this->folder());
		writePath(this->path(fileName), bytes);
	}

	static void writePath(const qstr& path, const std::string& bytes)
	{
		ASSERT_TRUE(kelmtest::writeFileBytes(path, bytes)) << path;
	}

	// The whole file of the save folder, or "<missing>".
	std::string readFile(const qstr& fileName) const
	{
		return kelmtest::readFileBytes(this->path(fileName));
	}

	static std::string readPath(const qstr& path)
	{
		return kelmtest::readFileBytes(path);
	}

	// Progress of the current profile's record, -1 when there is none.
	static float progressOf(const qstr& name)
	{
		vardis::Achievement* record = vardis::getAchievement(name);
		return (record != nullptr ? record->progress : -1.0f);
	}
};

// Bytes of a file: the header with the given count, then (name, progress) records.
inline std::string fileBytes(int count, const std::vector<std::pair<std::string, float>>& records, const std::string& magic = "VARD", char major = 1, char minor = 0)
{
	std::string bytes = magic;
	bytes += major;
	bytes += minor;
	bytes.append((const char*)&count, 4);
	for (const auto& record : records)
	{
		unsigned int length = (unsigned int)record.first.size();
		bytes.append((const char*)&length, 4);
		bytes += record.first;
		bytes.append((const char*)&record.second, 4);
	}
	return bytes;
}
