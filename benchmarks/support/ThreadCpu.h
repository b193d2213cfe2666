#pragma once
// CPU time of the calling thread: the figure of the benchmarks that draw on the device,
// where the software rasteriser's own threads must not count.

#include <time.h>

namespace benchsupport
{
	inline double threadCpuSeconds()
	{
		timespec t;
		clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
		return t.tv_sec + t.tv_nsec * 1e-9;
	}
}
