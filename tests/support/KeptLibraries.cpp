// Built into every test program: a library loaded at run time stays loaded until the program
// ends. The GL driver unloads its DRI driver when the display closes, and an allocation the
// driver keeps in a global is then reported as a leak whose frames lie in no library: the
// leak check's suppressions, which match by library, cannot name it.
#include <dlfcn.h>

extern "C" int dlclose(void*) noexcept
{
	return 0;
}
