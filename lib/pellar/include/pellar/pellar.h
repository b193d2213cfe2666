#pragma once
// Every public header of the cross-promotion library.

#include "pellar/Library.h"
#include "pellar/Game.h"
#include "pellar/MoreGamesScreen.h"
#include "pellar/ScreenFont.h"
#include "pellar/LuaFunctions.h"
