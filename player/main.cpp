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
		// Another player runs; the user has been told. Not a success: a launcher or a script
		// that started this one must not take it for a game played and ended.
		return 1;
	}
	int result = tovan::main(argc, argv);
	tovan::unlockSingleInstance();
	return result;
}
