/*
 * Implements the shared reading and writing layer over primitive hooks (_read, _write, _seek,
 * _position, _isOpen) that each concrete stream supplies. Nearly every entry point first calls
 * _validate, which throws _file_not_open when the stream is closed. Each write goes through _write
 * and then _updateDataSize, which refreshes dataSize and restores the position. Values are dumped
 * and loaded as their in-memory bytes at fixed widths, and strings as a 4-byte count followed by
 * the bytes. Text reads scan in 4096-byte pieces and seek back over anything read past a
 * delimiter.
 */
#include "quarn/StreamBase.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "quarn/Stream.h"
#include "quarn/exception.h"

namespace quarn
{
	// Text is read in pieces of this many bytes.
	static const int PIECE_SIZE = 4096;

	int StreamBase::writeRaw(Stream& source)
	{
		source._validate();
		// Copies everything from the source's position to its streamSize.
		return this->writeRaw(source, source.streamSize - source.pos);
	}

	int StreamBase::writeRaw(Stream& source, int count)
	{
		this->_validate();
		source._validate();
		// Clamps the count to what the source has left, so a zero or negative result writes
		// nothing and returns 0.
		count = std::min(count, source.streamSize - source.pos);
		if (count <= 0)
		{
			return 0;
		}
		if (&source == static_cast<StreamBase*>(this))
		{
			// Growing this stream may move the very bytes being copied.
			std::vector<unsigned char> copy(source.buffer + source.pos, source.buffer + source.pos + count);
			return this->writeRaw(copy.data(), count);
		}
		// Copies straight from the source's buffer and leaves source.pos unchanged.
		return this->writeRaw(source.buffer + source.pos, count);
	}

	int StreamBase::writeRaw(StreamBase& source)
	{
		return this->writeRaw(source, source._bytesLeft());
	}

	int StreamBase::writeRaw(StreamBase& source, int count)
	{
		this->_validate();
		count = std::min(count, source._bytesLeft());
		if (count <= 0)
		{
			return 0;
		}
		// A general stream cannot be copied from in place, so up to count bytes are read into a
		// temporary block first.
		std::vector<unsigned char> block((size_t)count);
		int got = source._read(block.data(), 1, count);
		if (got <= 0)
		{
			return 0;
		}
		// Reading moved the source forward, so stepping back by got leaves its position where it
		// was.
		source._seek(-got, Current);
		return this->writeRaw(block.data(), got);
	}

	int StreamBase::writeRaw(const void* buffer, int count)
	{
		this->_validate();
		if (buffer == nullptr || count <= 0)
		{
			return 0;
		}
		// The position advances by what was written. dataSize is refreshed because a write past
		// the end grows the stream.
		int written = this->_write(buffer, 1, count);
		this->_updateDataSize();
		return written;
	}

	int StreamBase::readRaw(void* buffer, int count)
	{
		this->_validate();
		if (buffer == nullptr || count <= 0)
		{
			return 0;
		}
		// A negative result from _read is reported as 0.
		return std::max(this->_read(buffer, 1, count), 0);
	}

	void StreamBase::_dumpBytes(const void* data, int count)
	{
		this->_validate();
		this->_write(data, 1, count);
		this->_updateDataSize();
	}

	void StreamBase::dump(const char* text)
	{
		this->dump(qstr(text));
	}

	void StreamBase::dump(const qstr& text)
	{
		// Writes the byte count first as a 4-byte unsigned int. For example, "abc" becomes 4 count
		// bytes plus 3 text bytes, 7 in all, and an empty string writes only the count.
		unsigned int count = (unsigned int)text.size();
		this->dump(count);
		if (count > 0)
		{
			this->_dumpBytes(text.data(), (int)count);
		}
	}

	void StreamBase::dump(bool value)
	{
		unsigned char byte = (value ? 1 : 0);
		this->_dumpBytes(&byte, 1);
	}

	void StreamBase::dump(double value)
	{
		this->_dumpBytes(&value, 8);
	}

	void StreamBase::dump(float value)
	{
		this->_dumpBytes(&value, 4);
	}

	void StreamBase::dump(short value)
	{
		this->_dumpBytes(&value, 2);
	}

	void StreamBase::dump(unsigned short value)
	{
		this->_dumpBytes(&value, 2);
	}

	void StreamBase::dump(long value)
	{
		// Goes through unsigned long so that dump(unsigned long) truncates it. For example, -1
		// becomes FF FF FF FF followed by four zero bytes.
		this->dump((unsigned long)value);
	}

	void StreamBase::dump(unsigned long value)
	{
		// The format's long is 32 bits wide, padded to 8 bytes with zeros (also when negative).
		unsigned char bytes[8] = { };
		// Only the low 32 bits are kept, in host byte order.
		uint32_t low = (uint32_t)value;
		memcpy(bytes, &low, 4);
		this->_dumpBytes(bytes, 8);
	}

	void StreamBase::dump(int value)
	{
		this->_dumpBytes(&value, 4);
	}

	void StreamBase::dump(unsigned int value)
	{
		this->_dumpBytes(&value, 4);
	}

	void StreamBase::dump(char value)
	{
		this->_dumpBytes(&value, 1);
	}

	void StreamBase::dump(unsigned char value)
	{
		this->_dumpBytes(&value, 1);
	}

	void StreamBase::_loadBytes(void* data, int count)
	{
		this->_validate();
		// Zeroing first means that bytes a short read could not supply stay zero instead of
		// holding leftover stack contents.
		memset(data, 0, (size_t)count);
		this->_read(data, 1, count);
	}

	unsigned char StreamBase::loadUchar()
	{
		unsigned char value;
		this->_loadBytes(&value, 1);
		return value;
	}

	char StreamBase::loadChar()
	{
		char value;
		this->_loadBytes(&value, 1);
		return value;
	}

	unsigned int StreamBase::loadUint()
	{
		return (unsigned int)this->loadInt();
	}

	int StreamBase::loadInt()
	{
		int value;
		this->_loadBytes(&value, 4);
		return value;
	}

	unsigned long StreamBase::loadUlong()
	{
		// Casting through uint32_t keeps a stored 0xFFFFFFFF as 4294967295 rather than
		// sign-extending it from the int32_t that loadLong returns.
		return (unsigned long)(uint32_t)this->loadLong();
	}

	long StreamBase::loadLong()
	{
		unsigned char bytes[8];
		// All 8 bytes are read so the stream moves past the padding, but only the first 4 carry
		// the value.
		this->_loadBytes(bytes, 8);
		int32_t value;
		memcpy(&value, bytes, 4);
		return value;
	}

	unsigned short StreamBase::loadUshort()
	{
		return (unsigned short)this->loadShort();
	}

	short StreamBase::loadShort()
	{
		short value;
		this->_loadBytes(&value, 2);
		return value;
	}

	float StreamBase::loadFloat()
	{
		float value;
		this->_loadBytes(&value, 4);
		return value;
	}

	double StreamBase::loadDouble()
	{
		double value;
		this->_loadBytes(&value, 8);
		return value;
	}

	bool StreamBase::loadBool()
	{
		// Any nonzero byte counts as true.
		return (this->loadUchar() != 0);
	}

	qstr StreamBase::loadString()
	{
		unsigned int count = this->loadUint();
		// A broken count must not make us wait for (or allocate) bytes that are not there.
		int remaining = (int)std::min<int64_t>(count, this->_bytesLeft());
		qstr result;
		char piece[PIECE_SIZE + 1];
		while (remaining > 0)
		{
			int wanted = std::min(remaining, PIECE_SIZE);
			memset(piece, 0, sizeof(piece));
			int got = this->_read(piece, 1, wanted);
			if (got <= 0)
			{
				break;
			}
			// Each piece is cut at its first zero byte, yet the whole piece still counts as read,
			// so bytes after a zero are consumed and dropped.
			result.append(piece, strnlen(piece, (size_t)got));
			remaining -= got;
		}
		return result;
	}

	qstr StreamBase::loadText()
	{
		return this->loadString();
	}

	qstr StreamBase::read(const qstr& delimiter)
	{
		this->_validate();
		qstr result;
		char piece[PIECE_SIZE + 1];
		while (this->_position() < this->dataSize)
		{
			memset(piece, 0, sizeof(piece));
			int got = this->_read(piece, 1, PIECE_SIZE);
			if (got <= 0)
			{
				break;
			}
			size_t kept = strnlen(piece, (size_t)got);
			// The delimiter may straddle the previous piece and this one, so the search restarts
			// delimiter.size()-1 bytes before the new data. For example, with 4096 bytes held and
			// "\r\n", it starts at 4095.
			size_t searchFrom = (result.size() >= delimiter.size() ? result.size() - delimiter.size() + 1 : 0);
			result.append(piece, kept);
			if (delimiter.empty())
			{
				// An empty delimiter reads all the way to dataSize.
				continue;
			}
			size_t index = result.find(delimiter, searchFrom);
			if (index != std::string::npos)
			{
				// Step back over everything read past the delimiter, bytes after a zero included.
				int readPast = (int)(result.size() - index - delimiter.size()) + (got - (int)kept);
				this->_seek(-readPast, Current);
				result.resize(index);
				break;
			}
		}
		// Every carriage return is stripped, so "\r\n" line ends yield lines without "\r".
		result.erase(std::remove(result.begin(), result.end(), '\r'), result.end());
		return result;
	}

	qstr StreamBase::readLine()
	{
		return this->read("\n");
	}

	qarray<qstr> StreamBase::readLines()
	{
		return this->read().split("\n");
	}

	void StreamBase::writeLine(const qstr& text)
	{
		qstr line = text + "\n";
		// Goes through writeRaw so that dataSize is refreshed.
		this->writeRaw(line.data(), (int)line.size());
	}

	void StreamBase::writef(const char* format, ...)
	{
		va_list args;
		va_start(args, format);
		qstr text = qvsprintf(format, args);
		va_end(args);
		this->writeRaw(text.data(), (int)text.size());
	}

	int StreamBase::size() const
	{
		this->_validate();
		return this->dataSize;
	}

	int StreamBase::position() const
	{
		this->_validate();
		return this->_position();
	}

	void StreamBase::seek(int offset, SeekMode mode)
	{
		this->_validate();
		this->_seek(offset, mode);
	}

	void StreamBase::rewind()
	{
		this->seek(0, Start);
	}

	int StreamBase::_bytesLeft() const
	{
		this->_validate();
		// Clamped at 0 when the position is beyond dataSize.
		return std::max(0, this->dataSize - this->_position());
	}

	void StreamBase::_updateDataSize()
	{
		int current = this->_position();
		this->_seek(0, End);
		this->dataSize = this->_position();
		this->_seek(current, Start);
	}

	void StreamBase::_validate() const
	{
		if (!this->_isOpen())
		{
			throw _file_not_open(this->_descriptor(), __FILE__, __LINE__);
		}
	}

	qstr StreamBase::_descriptor() const
	{
		// The name quoted in the not-open error.
		return "stream";
	}
}
