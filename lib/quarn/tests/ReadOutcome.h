#pragma once
// What a read of an open file or resource did, for the read-failure tests.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "quarn/file_could_not_read.h"

// "read" when the read came back, else the message of the read error it threw (with its
// error number checked against error).
template <typename Stream>
std::string readOutcome(Stream& stream, const std::function<void(Stream&)>& read, int error)
{
	try
	{
		read(stream);
	}
	catch (const quarn::_file_could_not_read& e)
	{
		EXPECT_EQ(e.getError(), error);
		return e.getMessage();
	}
	return "read";
}
