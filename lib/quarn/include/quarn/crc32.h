#pragma once
// The standard CRC-32 (reflected polynomial 0xEDB88320, as zlib and PNG use it).

namespace quarn
{
	// The 256-entry lookup table, built on first use; safe from any thread.
	const unsigned int* initCrc32Table();
	// The CRC-32 of size bytes at data; 0 for no bytes.
	unsigned int crc32(const unsigned char* data, int size);
}
