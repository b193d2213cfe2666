#include "tovan/tovanMain.h"

#include "tovan/Window.h"

namespace tovan
{
	int main(int argc, char** argv)
	{
		qarray<qstr> args;
		if (argv != nullptr && argv[0] != nullptr)
		{
			for (int i = 0; i < argc; ++i)
			{
				// The count may claim more words than there are.
				if (argv[i] == nullptr)
				{
					break;
				}
				args.push_back(qstr(argv[i]));
			}
		}
		kelmplayer::init(args);
		if (window != nullptr)
		{
			window->enterMainLoop();
		}
		kelmplayer::destroy();
		return 0;
	}
}
