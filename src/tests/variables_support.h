#pragma once
// Fixture of the state-variable tests: an empty system dictionary for each test, and the
// files they write in a fresh folder.

#include <string>

#include <gtest/gtest.h>
#include <quarn/File.h>
#include <quarn/qdir.h>

#include "TestFiles.h"
#include "VariableDictionary.h"

class VariablesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		VariableDictionary::system() = VariableDictionary();
		this->folder = kelmtest::testFolder("variables");
	}

	void TearDown() override
	{
		VariableDictionary::system() = VariableDictionary();
	}

	// A path in the test's folder.
	std::string path(const std::string& name) const { return this->folder + "/" + name; }

	// Writes the bytes to a file of the test's folder and returns its path.
	std::string writeFile(const std::string& name, const std::string& bytes) const
	{
		std::string filename = this->path(name);
		qdir::create(filename.substr(0, filename.rfind('/')));
		EXPECT_TRUE(quarn::File::writeAtomically(filename, bytes.data(), bytes.size()));
		return filename;
	}

	std::string folder;
};
