// The player: one instance at a time, then the framework's main with the game's hooks.
#include <quarn/qstr.h>
#include <tovan/tovanMain.h>

#include "kelmplayer/kelmplayer.h"

int main(int argc, char** argv)
{
	// The words arrive as UTF-8 and go on unchanged.
	qstr program = (argc > 0 && argv != nullptr && argv[0] != nullptr ? qstr(argv[0]) : qstr());
	if (!tovan::lockSingleInstance(kelmplayer::instanceName, program))
	{
		// Another player runs; the user has been told.
		return 0;
	}
	int result = tovan::main(argc, argv);
	tovan::unlockSingleInstance();
	return result;
}
