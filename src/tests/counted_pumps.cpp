// Stands in for SDL_PumpEvents in the test program: every caller in it comes here first. SDL's
// own calls inside the library stay its own.
#include "counted_pumps.h"

#include <atomic>

#include <dlfcn.h>

namespace
{
	std::atomic<long> pumps{ 0 };
}

extern "C" void SDL_PumpEvents(void)
{
	static void (*const next)(void) = reinterpret_cast<void (*)(void)>(dlsym(RTLD_NEXT, "SDL_PumpEvents"));
	pumps.fetch_add(1);
	next();
}

long kelmtest::explicitPumps()
{
	return pumps.load();
}
