#pragma once

#include "tovanui/Object.h"
#include "tovanui/TileImage.h"

namespace tovanui
{
	// The tile image the parent image box shows; null, with an error logged once per
	// animator (through the flag), when the parent is no image box or shows no tile image.
	TileImage* findTileImage(Object* parent, const char* animatorClass, bool& errorLogged);
}
