#pragma once
// An open file descriptor, closed on every path unless handed on.

#include <unistd.h>

namespace quarn
{
	class Descriptor
	{
	public:
		explicit Descriptor(int fd = -1) : fd(fd) { }
		~Descriptor()
		{
			if (this->fd >= 0)
			{
				::close(this->fd);
			}
		}
		Descriptor(const Descriptor&) = delete;
		Descriptor& operator=(const Descriptor&) = delete;

		int get() const { return this->fd; }
		// Closes the descriptor held and holds this one.
		void reset(int next)
		{
			if (this->fd >= 0)
			{
				::close(this->fd);
			}
			this->fd = next;
		}
		// Hands the descriptor on: it is no longer closed here.
		int release()
		{
			int result = this->fd;
			this->fd = -1;
			return result;
		}

	private:
		int fd;
	};
}
