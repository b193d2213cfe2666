/*
 * Tests of quarn::Stream, an in-memory byte stream with a read/write position. Each test builds a
 * stream either empty or from given bytes through streamOf, drives it through typed dump/load
 * pairs, raw and delimited reads, seeks or direct writes, and then checks the raw bytes with
 * bytesOf and the position with position(). Together the tests pin down the little-endian layout,
 * zero-filled reads past the end, text counts limited to the data, power-of-two growth and clamped
 * seeking.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "quarn/Stream.h"
#include "quarn/exception.h"

namespace
{
	// The stream's bytes from 0 to its size.
	std::string bytesOf(quarn::Stream& stream)
	{
		// Reads through operator[] rather than any load call, so taking a snapshot leaves the
		// stream's position where it was.
		std::string result;
		for (int i = 0; i < stream.size(); ++i)
		{
			result.push_back((char)stream[i]);
		}
		return result;
	}

	quarn::Stream streamOf(const std::string& bytes)
	{
		// The wrapped stream's capacity is exactly the data size (16992 stays 16992 in
		// GrowsToPowersOfTwo), not rounded up to a power of two.
		return quarn::Stream((const unsigned char*)bytes.data(), (int)bytes.size());
	}
}

TEST(Stream, TypedWritesHaveTheirLittleEndianBytesAndReadBack)
{
	// One row: a label for SCOPED_TRACE, the dump to perform, the exact bytes it must produce, and
	// the matching load, which checks its own value.
	struct Case
	{
		const char* name;
		std::function<void(quarn::Stream&)> write;
		std::string bytes;
		std::function<void(quarn::Stream&)> readBack;
	};
	// Expected bytes that contain zeros are built with std::string(pointer, count), because a
	// plain literal would end at the first zero. Text is a 4-byte count and then the characters. A
	// long takes 8 bytes, with the value in the low four and zeros above, even for -1. Float 1.0
	// is 0x3F800000, stored as 00 00 80 3F, and double -2.5 is 0xC004000000000000.
	const Case cases[] = {
		{ "text", [](quarn::Stream& s) { s.dump(qstr("abc")); }, std::string("\x03\0\0\0abc", 7),
			[](quarn::Stream& s) { EXPECT_EQ(s.loadString(), "abc"); } },
		{ "char text", [](quarn::Stream& s) { s.dump("abc"); }, std::string("\x03\0\0\0abc", 7),
			[](quarn::Stream& s) { EXPECT_EQ(s.loadText(), "abc"); } },
		{ "empty text", [](quarn::Stream& s) { s.dump(qstr()); }, std::string(4, '\0'),
			[](quarn::Stream& s) { EXPECT_EQ(s.loadString(), ""); } },
		{ "true", [](quarn::Stream& s) { s.dump(true); }, "\x01",
			[](quarn::Stream& s) { EXPECT_TRUE(s.loadBool()); } },
		{ "false", [](quarn::Stream& s) { s.dump(false); }, std::string(1, '\0'),
			[](quarn::Stream& s) { EXPECT_FALSE(s.loadBool()); } },
		{ "int", [](quarn::Stream& s) { s.dump(int(-2)); }, "\xFE\xFF\xFF\xFF",
			[](quarn::Stream& s) { EXPECT_EQ(s.loadInt(), -2); } },
		{ "uint", [](quarn::Stream& s) { s.dump(0x12345678u); }, "\x78\x56\x34\x12",
			[](quarn::Stream& s) { EXPECT_EQ(s.loadUint(), 0x12345678u); } },
		{ "short", [](quarn::Stream& s) { s.dump(short(-2)); }, "\xFE\xFF",
			[](quarn::Stream& s) { EXPECT_EQ(s.loadShort(), -2); } },
		{ "ushort", [](quarn::Stream& s) { s.dump((unsigned short)0xABCD); }, "\xCD\xAB",
			[](quarn::Stream& s) { EXPECT_EQ(s.loadUshort(), 0xABCD); } },
		{ "long -1", [](quarn::Stream& s) { s.dump(long(-1)); }, std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8),
			[](quarn::Stream& s) { EXPECT_EQ(s.loadLong(), -1); } },
		{ "long", [](quarn::Stream& s) { s.dump(long(0x01020304)); }, std::string("\x04\x03\x02\x01\0\0\0\0", 8),
			[](quarn::Stream& s) { EXPECT_EQ(s.loadLong(), 0x01020304); } },
		{ "ulong", [](quarn::Stream& s) { s.dump((unsigned long)0xFFFFFFFEul); }, std::string("\xFE\xFF\xFF\xFF\0\0\0\0", 8),
			[](quarn::Stream& s) { EXPECT_EQ(s.loadUlong(), 0xFFFFFFFEul); } },
		{ "float", [](quarn::Stream& s) { s.dump(1.0f); }, std::string("\0\0\x80\x3F", 4),
			[](quarn::Stream& s) { EXPECT_EQ(s.loadFloat(), 1.0f); } },
		{ "double", [](quarn::Stream& s) { s.dump(-2.5); }, std::string("\0\0\0\0\0\0\x04\xC0", 8),
			[](quarn::Stream& s) { EXPECT_EQ(s.loadDouble(), -2.5); } },
		{ "char", [](quarn::Stream& s) { s.dump('x'); }, "x",
			[](quarn::Stream& s) { EXPECT_EQ(s.loadChar(), 'x'); } },
		{ "uchar", [](quarn::Stream& s) { s.dump((unsigned char)0xF0); }, "\xF0",
			[](quarn::Stream& s) { EXPECT_EQ(s.loadUchar(), 0xF0); } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		quarn::Stream stream;
		c.write(stream);
		EXPECT_EQ(bytesOf(stream), c.bytes);
		// Reading starts over from byte 0, and the final position check shows that each load
		// consumes exactly as many bytes as its dump wrote.
		stream.rewind();
		c.readBack(stream);
		EXPECT_EQ(stream.position(), (int)c.bytes.size());
	}
}

TEST(Stream, AnyNonZeroByteIsTrue)
{
	// Both 0x02 and 0xFF must read as true, not only 0x01.
	quarn::Stream stream = streamOf("\x02\xFF");
	EXPECT_TRUE(stream.loadBool());
	EXPECT_TRUE(stream.loadBool());
}

TEST(Stream, ReadsPastTheEndGiveZeroForTheMissingBytes)
{
	quarn::Stream twoBytes = streamOf("\x01\x02");
	// Only two of the int's four bytes exist: 01 02 gives 0x0201, with zeros for the missing high
	// bytes, and the position stops at the end.
	EXPECT_EQ(twoBytes.loadInt(), 0x0201);
	EXPECT_EQ(twoBytes.loadInt(), 0);
	EXPECT_EQ(twoBytes.loadUchar(), 0);
	EXPECT_EQ(twoBytes.loadDouble(), 0.0);
	quarn::Stream fourBytes = streamOf("\xFF\xFF\xFF\xFF");
	// A long read from just four 0xFF bytes is -1 and stops at position 4, not 8.
	EXPECT_EQ(fourBytes.loadLong(), -1);
	EXPECT_EQ(fourBytes.position(), 4);
}

TEST(Stream, TextLengthIsNeverTrustedBeyondTheData)
{
	// A broken count far beyond the data: the bytes that are there, no huge allocation.
	quarn::Stream absurd = streamOf(std::string("\xFF\xFF\xFF\xFF" "abc", 7));
	// The count 0xFFFFFFFF yields only the three bytes present, and the position ends at the
	// data's end, 7.
	EXPECT_EQ(absurd.loadString(), "abc");
	EXPECT_EQ(absurd.position(), 7);

	quarn::Stream cut = streamOf(std::string("\x10\0\0\0" "ab", 6));
	EXPECT_EQ(cut.loadString(), "ab");

	// A zero byte ends the text, but the whole count is consumed.
	quarn::Stream zero = streamOf(std::string("\x03\0\0\0" "a\0b" "\x05", 8));
	// The count 3 covers "a\0b": the text stops at the zero, yet all three bytes are skipped, so
	// the next byte read is 5.
	EXPECT_EQ(zero.loadString(), "a");
	EXPECT_EQ(zero.loadUchar(), 5);
}

TEST(Stream, LongTextsCrossPieceBoundaries)
{
	qstr text(10000, 'q');
	// The marks sit at 4095 and 4096, on both sides of the 4096-byte boundary, so a wrong split
	// would misplace one of them.
	text[4095] = 'x';
	text[4096] = 'y';
	quarn::Stream stream;
	stream.dump(text);
	stream.rewind();
	EXPECT_EQ(stream.loadString(), text);
}

TEST(Stream, GrowsToPowersOfTwo)
{
	quarn::Stream stream;
	// 17 bytes into 16 doubles the capacity to 32. Overwriting 100 bytes from the start needs 128.
	// The size is the furthest byte written, here 100.
	EXPECT_EQ(stream.capacity(), 16);
	std::string bytes(100, 'a');
	stream.writeRaw(bytes.data(), 17);
	EXPECT_EQ(stream.capacity(), 32);
	stream.rewind();
	stream.writeRaw(bytes.data(), 100);
	EXPECT_EQ(stream.capacity(), 128);
	EXPECT_EQ(stream.size(), 100);

	std::string font(16992, 'f');
	quarn::Stream wrapped = streamOf(font);
	EXPECT_EQ(wrapped.capacity(), 16992);
	wrapped.seek(0, quarn::StreamBase::End);
	wrapped.dump('x');
	// Appending one byte to the 16992-byte wrap grows it to 32768, the next power of two above
	// 16993.
	EXPECT_EQ(wrapped.capacity(), 32768);
	EXPECT_EQ(wrapped.size(), 16993);
}

TEST(Stream, SeekIsClampedToTheData)
{
	quarn::Stream stream = streamOf("0123456789");
	struct Case
	{
		int start;
		int offset;
		quarn::StreamBase::SeekMode mode;
		int expected;
	};
	// Every row first seeks to 3. Offsets before 0 clamp to 0, and offsets past the size clamp to
	// 10. End -2 gives 8. The out-of-range mode 7 leaves the position at 3.
	const Case cases[] = {
		{ 3, -5, quarn::StreamBase::Start, 0 },
		{ 3, 5, quarn::StreamBase::End, 10 },
		{ 3, -2, quarn::StreamBase::End, 8 },
		{ 3, 4, quarn::StreamBase::Current, 7 },
		{ 3, -4, quarn::StreamBase::Current, 0 },
		{ 3, 40, quarn::StreamBase::Current, 10 },
		{ 3, 1, (quarn::StreamBase::SeekMode)7, 3 },
	};
	for (const Case& c : cases)
	{
		stream.seek(c.start, quarn::StreamBase::Start);
		stream.seek(c.offset, c.mode);
		EXPECT_EQ(stream.position(), c.expected) << c.offset << " mode " << c.mode;
	}
}

TEST(Stream, ReadsTextByDelimiterAndLines)
{
	quarn::Stream crlf = streamOf("a\r\nb");
	// The whole "\r\n" is consumed and stripped, which is why the position is 3. Once at the end,
	// readLine gives "".
	EXPECT_EQ(crlf.readLine(), "a");
	EXPECT_EQ(crlf.position(), 3);
	EXPECT_EQ(crlf.readLine(), "b");
	EXPECT_EQ(crlf.readLine(), "");

	quarn::Stream lines = streamOf("a\n\nb\n");
	// The final newline yields a last empty entry, so four entries come from three newlines.
	EXPECT_EQ(lines.readLines(), (qarray<qstr>{ "a", "", "b", "" }));

	quarn::Stream marked = streamOf("xxENDyy");
	// The text before the delimiter is returned, and the position moves past the delimiter to 5.
	// Without another delimiter, the remainder "yy" comes back.
	EXPECT_EQ(marked.read("END"), "xx");
	EXPECT_EQ(marked.position(), 5);
	EXPECT_EQ(marked.read("END"), "yy");
}

TEST(Stream, DelimiterAcrossPiecesAndAfterZeroBytes)
{
	// The delimiter straddles the 4096-byte pieces the text is read in.
	std::string text(4094, 'a');
	text += "ENDrest";
	quarn::Stream straddling = streamOf(text);
	EXPECT_EQ(straddling.read("END"), qstr(4094, 'a'));
	// 4094 'a' plus the three delimiter bytes leave the position at 4097. read() with no delimiter
	// returns the rest.
	EXPECT_EQ(straddling.position(), 4097);
	EXPECT_EQ(straddling.read(), "rest");

	// Bytes behind a zero byte are dropped from the text, but the position still
	// stands right after the delimiter.
	quarn::Stream zero = streamOf(std::string("ab\nc\0d\nef", 9));
	EXPECT_EQ(zero.readLine(), "ab");
	EXPECT_EQ(zero.position(), 3);
}

TEST(Stream, WriteRawLeavesTheSourcePositionAlone)
{
	quarn::Stream source = streamOf("0123456789");
	source.seek(4, quarn::StreamBase::Start);

	quarn::Stream all;
	// The copy runs from the source's position to its end, 6 bytes, and returns the count.
	EXPECT_EQ(all.writeRaw(source), 6);
	EXPECT_EQ(bytesOf(all), "456789");
	EXPECT_EQ(source.position(), 4);

	quarn::Stream part;
	EXPECT_EQ(part.writeRaw(source, 3), 3);
	// A count larger than the remaining data copies only the 6 bytes that are left.
	EXPECT_EQ(part.writeRaw(source, 100), 6);
	EXPECT_EQ(bytesOf(part), "456456789");
	EXPECT_EQ(source.position(), 4);

	// Through the generic stream interface (the path disk streams take).
	quarn::StreamBase& generic = source;
	quarn::Stream viaBase;
	EXPECT_EQ(viaBase.writeRaw(generic, 2), 2);
	// A negative count copies nothing and returns 0.
	EXPECT_EQ(viaBase.writeRaw(generic, -1), 0);
	EXPECT_EQ(bytesOf(viaBase), "45");
	EXPECT_EQ(source.position(), 4);
}

TEST(Stream, WriteRawOfItselfKeepsItsBytes)
{
	quarn::Stream stream = streamOf("abcdefgh");
	stream.seek(2, quarn::StreamBase::Start);
	// The copy from position 2 lands at position 2 over the same bytes, so the content is
	// unchanged and the position advances by 6 to 8.
	EXPECT_EQ(stream.writeRaw(stream), 6);
	EXPECT_EQ(bytesOf(stream), "abcdefgh");
	EXPECT_EQ(stream.position(), 8);
}

TEST(Stream, DirectWritesZerosClearAndIndex)
{
	quarn::Stream stream;
	stream.writeRaw("ab", 2);
	EXPECT_EQ(stream.extendForDirectWrite(0), 0);
	// Reserves 30 bytes after the position: the size becomes 2 + 30 = 32 while the position stays
	// at 2 for direct writes through operator[].
	EXPECT_EQ(stream.extendForDirectWrite(30), 30);
	EXPECT_EQ(stream.size(), 32);
	EXPECT_EQ(stream.position(), 2);
	stream[2] = 'c';
	// A negative index counts back from the size: 32 - 30 = 2.
	EXPECT_EQ(stream[-30], 'c');

	EXPECT_EQ(stream.writeZeros(-3), 0);
	stream.seek(0, quarn::StreamBase::End);
	EXPECT_EQ(stream.writeZeros(4), 4);
	EXPECT_EQ(stream.size(), 36);
	EXPECT_EQ(stream[-1], 0);

	// An index at the capacity or too far below zero throws instead of reaching outside the
	// buffer.
	EXPECT_THROW(stream[stream.capacity()], quarn::_container_index_error);
	EXPECT_THROW(stream[-1000], quarn::_container_index_error);

	// Empties the stream, resets the position, and sets the capacity to the given 8.
	stream.clear(8);
	EXPECT_EQ(stream.size(), 0);
	EXPECT_EQ(stream.position(), 0);
	EXPECT_EQ(stream.capacity(), 8);
	stream.writef("%d-%s", 7, "x");
	stream.writeLine("y");
	// writef formats in printf style and writeLine appends a newline: "7-x", then "y\n".
	EXPECT_EQ(bytesOf(stream), "7-xy\n");
}

TEST(Stream, NegativeAndNullWritesAreRefused)
{
	quarn::Stream stream;
	EXPECT_EQ(stream.writeRaw("abc", -1), 0);
	EXPECT_EQ(stream.writeRaw(nullptr, 5), 0);
	EXPECT_EQ(stream.size(), 0);
	// Wrapping a null pointer yields an empty stream whatever the count.
	quarn::Stream empty(nullptr, 5);
	EXPECT_EQ(empty.size(), 0);
	quarn::Stream zeroCapacity(0);
	// Even a stream made with capacity 0 grows to hold the 4 bytes.
	zeroCapacity.dump(int(1));
	EXPECT_EQ(zeroCapacity.size(), 4);
}

TEST(Stream, ReadRawMovesPastTheBytesAndStopsAtTheEnd)
{
	quarn::Stream stream = streamOf("abcdef");
	char piece[8] = {};
	EXPECT_EQ(stream.readRaw(piece, 4), 4);
	EXPECT_EQ(std::string(piece, 4), "abcd");
	EXPECT_EQ(stream.position(), 4);
	// Asking for 8 with 2 left copies 2 and returns 2. At the end, and for a negative count, it
	// returns 0.
	EXPECT_EQ(stream.readRaw(piece, 8), 2);
	EXPECT_EQ(std::string(piece, 2), "ef");
	EXPECT_EQ(stream.readRaw(piece, 8), 0);
	EXPECT_EQ(stream.readRaw(piece, -1), 0);
}
