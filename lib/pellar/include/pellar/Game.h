#pragma once

#include <quarn/qstr.h>

namespace pellar
{
	// One promoted game: its folder name and the links of its "game.cfg", trimmed.
	struct Game
	{
		qstr id;
		qstr companyLink;
		qstr storeLink;
		qstr rateLink;
		qstr shareLink;

		Game() = default;
		explicit Game(const qstr& id) : id(id) { }
	};
}
