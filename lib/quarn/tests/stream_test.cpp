#include <gtest/gtest.h>

#include <cstring>

#include "quarn/Stream.h"

namespace
{
	// The stream's bytes from 0 to its size.
	std::string bytesOf(quarn::Stream& stream)
	{
		std::string result;
		for (int i = 0; i < stream.size(); ++i)
		{
			result.push_back((char)stream[i]);
		}
		return result;
	}
}

TEST(Stream, TextIsCountThenBytes)
{
	quarn::Stream stream;
	stream.dump(qstr("abc"));
	EXPECT_EQ(bytesOf(stream), std::string("\x03\x00\x00\x00" "abc", 7));
	stream.rewind();
	EXPECT_EQ(stream.loadString(), "abc");
	EXPECT_EQ(stream.position(), 7);
}
