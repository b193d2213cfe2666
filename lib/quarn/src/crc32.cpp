/*
 * Computes a reflected CRC-32 with polynomial 0xEDB88320, using a 256-entry table built on first
 * use and reused afterwards.
 */
#include "quarn/crc32.h"

namespace quarn
{
	const unsigned int* initCrc32Table()
	{
		// A function-local static is built exactly once, even when two threads ask first.
		static const struct Table
		{
			unsigned int entries[256];
			Table()
			{
				for (unsigned int i = 0; i < 256; ++i)
				{
					unsigned int value = i;
					for (int bit = 0; bit < 8; ++bit)
					{
						// Each table entry is its index run through eight shift-and-xor steps, one
						// per bit.
						value = ((value & 1) != 0 ? (value >> 1) ^ 0xEDB88320u : value >> 1);
					}
					this->entries[i] = value;
				}
			}
		} table;
		return table.entries;
	}

	unsigned int crc32(const unsigned char* data, int size)
	{
		const unsigned int* table = initCrc32Table();
		unsigned int crc = 0xFFFFFFFFu;
		// Null data or a non-positive size skips the loop and returns ~0xFFFFFFFF, which is 0.
		for (int i = 0; data != nullptr && i < size; ++i)
		{
			crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xFF];
		}
		return ~crc;
	}
}
