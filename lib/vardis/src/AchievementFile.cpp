/*
 * Converts between a profile's list of records and its binary file. encode writes the header and
 * then each record through a quarn::Stream. decode checks every count and length against the bytes
 * still left before it reads them. read and write add the file access around the two. decode
 * builds its records in a local array and hands them over only after the whole input has parsed,
 * so on failure the caller's array stays empty.
 */
#include "vardis/AchievementFile.h"

#include <cmath>
#include <cstring>

#include <quarn/File.h>
#include <quarn/Stream.h>
#include <quarn/exception.h>

namespace vardis
{
	static const unsigned char magic[4] = { 'V', 'A', 'R', 'D' };
	// 4 magic bytes, 2 version bytes and the 4-byte record count.
	static const size_t headerSize = 10;
	// A record's length and progress, without the name.
	static const size_t recordMinimum = 8;

	static unsigned int readUint(const unsigned char* bytes)
	{
		// Assembled byte by byte, so the value is read as little-endian whatever the host's byte
		// order.
		return (unsigned int)bytes[0] | ((unsigned int)bytes[1] << 8) | ((unsigned int)bytes[2] << 16) | ((unsigned int)bytes[3] << 24);
	}

	qstr AchievementFile::encode(const qarray<Achievement*>& records)
	{
		quarn::Stream stream(256);
		stream.writeRaw(magic, 4);
		stream.dump((unsigned char)1);
		stream.dump((unsigned char)0);
		stream.dump((int)records.size());
		for (const Achievement* record : records)
		{
			stream.dump(record->name);
			stream.dump(record->progress);
		}
		return qstr((const char*)&stream[0], (size_t)stream.size());
	}

	bool AchievementFile::decode(const unsigned char* data, size_t size, qarray<Achievement>& records, qstr& problem)
	{
		records.clear();
		if (size == 0)
		{
			problem = "the file is empty";
			return false;
		}
		if (size < headerSize)
		{
			problem = qsprintf("%d bytes are too short for the header", (int)size);
			return false;
		}
		if (memcmp(data, magic, 4) != 0)
		{
			problem = "it does not begin with \"VARD\"";
			return false;
		}
		if (data[4] != 1 || data[5] != 0)
		{
			problem = qsprintf("its version %d.%d is unknown", data[4], data[5]);
			return false;
		}
		int count = (int)readUint(data + 6);
		size_t position = headerSize;
		// Each record needs at least 8 bytes, so the count is capped by what is left after the
		// header: a 26-byte file leaves 16 bytes, which allows 2 records, so a count of 3 is
		// refused. Counts of 2^31 or more turn negative in the cast and are refused as well. The
		// cap also bounds the reserve below.
		if (count < 0 || (size_t)count > (size - position) / recordMinimum)
		{
			problem = qsprintf("its record count %d does not fit its %d bytes", count, (int)size);
			return false;
		}
		qarray<Achievement> result;
		result.reserve((size_t)count);
		for (int i = 0; i < count; ++i)
		{
			if (size - position < recordMinimum)
			{
				problem = qsprintf("record %d is cut short", i + 1);
				return false;
			}
			size_t length = readUint(data + position);
			position += 4;
			// The check above left at least 8 bytes before the length was read, so at least 4
			// remain here and the subtraction cannot wrap. Both the name and the 4-byte progress
			// must fit: with 12 bytes left before the length, the name may take at most 4.
			if (length > size - position - 4)
			{
				problem = qsprintf("record %d names %u bytes, more than the file holds", i + 1, (unsigned int)length);
				return false;
			}
			qstr name((const char*)data + position, length);
			position += length;
			float progress;
			memcpy(&progress, data + position, 4);
			position += 4;
			// Infinities are refused along with NaN.
			if (!std::isfinite(progress))
			{
				problem = qsprintf("record %d has a progress that is not a number", i + 1);
				return false;
			}
			result.push_back(Achievement(name, progress));
		}
		records = std::move(result);
		return true;
	}

	bool AchievementFile::write(const qstr& filename, const qarray<Achievement*>& records, qstr* error)
	{
		qstr bytes = encode(records);
		return quarn::File::writeAtomically(filename, bytes.data(), bytes.size(), qstr(), error);
	}

	bool AchievementFile::read(const qstr& filename, qarray<Achievement>& records, qstr& problem)
	{
		records.clear();
		std::string bytes;
		try
		{
			quarn::File file;
			file.open(filename, quarn::File::Read);
			char buffer[65536];
			int got;
			// Reading stops one block past the limit, so a huge file costs little.
			while (bytes.size() <= maxFileSize && (got = file.readRaw(buffer, (int)sizeof(buffer))) > 0)
			{
				bytes.append(buffer, (size_t)got);
			}
		}
		catch (const quarn::exception& e)
		{
			// An exception from opening or reading becomes the problem text and does not leave
			// this function.
			problem = "it cannot be read: " + e.getMessage();
			return false;
		}
		// A file of exactly maxFileSize bytes is still accepted.
		if (bytes.size() > maxFileSize)
		{
			problem = qsprintf("it is larger than %d bytes", (int)maxFileSize);
			return false;
		}
		return decode((const unsigned char*)bytes.data(), bytes.size(), records, problem);
	}
}
