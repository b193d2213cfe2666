// Stand-in bodies of the user-interface operations the handlers use before the user-interface
// object itself is built; its own code replaces them.
#include "Session.h"
#include "ui/UI.h"

int UI::getUIIdiom()
{
	// The configured idiom alone, without the scripts' override.
	qstr target = Session::getCfg("target");
	return (target == "pc" ? 1 : (target == "tablet" ? 3 : 2));
}
