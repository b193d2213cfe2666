#pragma once
// What a read of an open file or resource did, for the read-failure tests.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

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

// One read of a file or resource, and the file it is made on.
template <typename Stream>
struct ReadCase
{
	const char* name;
	qstr path;
	std::function<void(Stream&)> read;
};

// Each read fails with EIO, naming its file, and the stream stays whole: the read fails again
// the same way, and the stream closes.
template <typename Stream>
void expectEachReadFailsNamingItsFile(const std::vector<ReadCase<Stream>>& cases)
{
	for (const ReadCase<Stream>& c : cases)
	{
		SCOPED_TRACE(c.name);
		Stream stream;
		stream.open(c.path);
		const std::string message = readOutcome(stream, c.read, EIO);
		EXPECT_TRUE(qstr(message).endsWith("'" + c.path + "' could not be read! System error: " + strerror(EIO))) << message;
		EXPECT_TRUE(qstr(message).startsWith("[")) << message;
		EXPECT_NE(readOutcome(stream, c.read, EIO), "read");
		stream.close();
	}
}
