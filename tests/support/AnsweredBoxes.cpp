// Built into every test program: no message box may wait for a person. Set before main, so
// that it holds for every test, for the children of death tests (forked or started anew) and
// for the programs that tests start; a test that changes the answer puts this one back.
#include <cstdlib>

namespace
{
	const bool answered = (setenv("KELM_MESSAGEBOX_ANSWER", "ok", 1) == 0);
}
