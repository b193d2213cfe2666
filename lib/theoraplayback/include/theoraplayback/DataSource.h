#pragma once
// A random-access byte source a clip reads its Ogg data from. Its text form names the
// clip in every log message.

#include <cstdint>
#include <string>

namespace theoraplayback
{
	class DataSource
	{
	public:
		virtual ~DataSource() = default;

		// Bytes read into buffer; 0 at the end of the data.
		virtual int read(void* buffer, int count) = 0;
		virtual std::string repr() = 0;
		// From the start.
		virtual void seek(uint64_t position) = 0;
		virtual uint64_t size() = 0;
		virtual uint64_t tell() = 0;
	};
}
