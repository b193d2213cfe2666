#pragma once
// The one byte-stream interface: raw reads and writes, typed little-endian reads
// (load...) and writes (dump...), text reads up to a delimiter or by lines and
// formatted text writes. Subclasses supply the primitives (the _ operations).

#include "quarn/qstr.h"

namespace quarn
{
	class Stream;

	class StreamBase
	{
	public:
		enum SeekMode : int
		{
			Current = 0, // offset from the position
			Start = 1, // offset from the beginning
			End = 2 // offset from the end
		};

		StreamBase() = default;
		StreamBase(const StreamBase&) = delete;
		StreamBase& operator=(const StreamBase&) = delete;
		virtual ~StreamBase() = default;

		// Copy the rest of the source (from its position), or at most count bytes of it,
		// to this stream; the source's position is unchanged. Return the bytes written.
		virtual int writeRaw(Stream& source);
		virtual int writeRaw(Stream& source, int count);
		virtual int writeRaw(StreamBase& source);
		virtual int writeRaw(StreamBase& source, int count);
		// Writes count bytes of buffer; returns the bytes written.
		virtual int writeRaw(const void* buffer, int count);
		// Reads up to count bytes at the position into buffer and moves past them;
		// returns the bytes read (fewer at the end of the data).
		int readRaw(void* buffer, int count);

		// Texts: a uint32 byte count, then the bytes (no terminator).
		virtual void dump(const char* text);
		virtual void dump(const qstr& text);
		// 1 byte: 1 or 0.
		virtual void dump(bool value);
		virtual void dump(double value);
		virtual void dump(float value);
		virtual void dump(short value);
		virtual void dump(unsigned short value);
		// 8 bytes on the stream carrying a 32-bit value: the 4 value bytes, then 4 zero bytes.
		virtual void dump(long value);
		virtual void dump(unsigned long value);
		virtual void dump(int value);
		virtual void dump(unsigned int value);
		virtual void dump(char value);
		virtual void dump(unsigned char value);

		// Typed reads; bytes missing at the end of the data read as 0.
		virtual unsigned char loadUchar();
		virtual char loadChar();
		virtual unsigned int loadUint();
		virtual int loadInt();
		// Reads 8 bytes and returns the 32-bit value held in the first 4.
		virtual unsigned long loadUlong();
		virtual long loadLong();
		virtual unsigned short loadUshort();
		virtual short loadShort();
		virtual float loadFloat();
		virtual double loadDouble();
		// True when the byte is not 0.
		virtual bool loadBool();
		// A text written by dump(qstr); cut at its first zero byte and at the end of the data.
		virtual qstr loadString();
		// The same as loadString.
		virtual qstr loadText();

		// Text from the position up to the first occurrence of delimiter (the position then
		// stands after it), or to the end when the delimiter is empty or absent; every "\r" removed.
		qstr read(const qstr& delimiter = qstr());
		// read("\n").
		qstr readLine();
		// read() split at every "\n", empty parts kept.
		qarray<qstr> readLines();
		// Writes text + "\n".
		void writeLine(const qstr& text);
		// Writes the printf-style text, without a newline.
		void writef(const char* format, ...) __attribute__((format(printf, 2, 3)));

		// Bytes in the stream as last measured.
		int size() const;
		int position() const;
		void seek(int offset, SeekMode mode);
		// seek(0, Start).
		void rewind();

	protected:
		friend class Stream;

		// Bytes in the stream as last measured; every operation that may change the size refreshes it.
		int dataSize = 0;

		// Measures the size: seeks to the end and back.
		virtual void _updateDataSize();
		// Throws _file_not_open when the stream is not open.
		virtual void _validate() const;
		// The name of the stream in messages.
		virtual qstr _descriptor() const;
		// Primitives: counts are in items of size bytes; return items read or written.
		virtual int _read(void* buffer, int size, int count) = 0;
		virtual int _write(const void* buffer, int size, int count) = 0;
		virtual bool _isOpen() const = 0;
		virtual int _position() const = 0;
		virtual void _seek(int offset, SeekMode mode) = 0;

		// Validates, writes the bytes and refreshes the size.
		void _dumpBytes(const void* data, int count);
		// Validates and reads up to count bytes into a zeroed buffer.
		void _loadBytes(void* data, int count);
		// Bytes between the position and the end of the data, never negative.
		int _bytesLeft() const;
	};
}
