#pragma once
// A fresh folder under the test output for one test, removed afterwards.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
		FILE* file = fopen(full.c_str(), "wb");
		ASSERT_NE(file, nullptr) << full;
		fwrite(bytes.data(), 1, bytes.size(), file);
		fclose(file);
	}

	// The whole contents of root/relative, or "<missing>".
	std::string contents(const qstr& relative) const
	{
		FILE* file = fopen(this->path(relative).c_str(), "rb");
		if (file == nullptr)
		{
			return "<missing>";
		}
		std::string result;
		char buffer[4096];
		size_t got;
		while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
		{
			result.append(buffer, got);
		}
		fclose(file);
		return result;
	}
};
