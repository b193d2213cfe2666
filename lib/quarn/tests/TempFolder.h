#pragma once
// A fresh folder under the test output for one test, removed afterwards.

#include <gtest/gtest.h>

#include <string>

#include "FileBytes.h"

#include "quarn/qdir.h"
#include "quarn/qrdir.h"

class TempFolder : public ::testing::Test
{
protected:
	qstr root;

	void SetUp() override
	{
		const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
		this->root = qrdir::joinPaths({ KELM_TEST_OUTPUT, "quarn", qstr(info->test_suite_name()) + "." + info->name() });
		qdir::remove(this->root);
		qdir::create(this->root);
		ASSERT_TRUE(qdir::exists(this->root, true));
	}

	void TearDown() override
	{
		qdir::remove(this->root);
	}

	qstr path(const qstr& relative) const
	{
		return qrdir::joinPath(this->root, relative);
	}

	// Writes bytes to root/relative, creating its folders.
	void write(const qstr& relative, const std::string& bytes) const
	{
		qstr full = this->path(relative);
		qdir::create(qrdir::baseDir(full));
		ASSERT_TRUE(kelmtest::writeFileBytes(full, bytes)) << full;
	}

	// The whole contents of root/relative, or "<missing>".
	std::string contents(const qstr& relative) const
	{
		return kelmtest::readFileBytes(this->path(relative));
	}
};
