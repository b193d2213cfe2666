// What the user data folder could not keep: a read-only or full disk fails every save the same
// way, so each kind of data says so once, and again only after a save of it worked.
#include "Session.h"

#include <quarn/qlog.h>

namespace Session
{
	static int kindsNotKept = 0;

	void reportNotKept(int kinds, const qstr& message)
	{
		if ((kinds & ~kindsNotKept) != 0)
		{
			qlog::error("kelm", message);
		}
		kindsNotKept |= kinds;
	}

	void reportKept(int kinds)
	{
		kindsNotKept &= ~kinds;
	}
}
