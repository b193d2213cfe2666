#pragma once
// Every public header of the achievements library.

#include "vardis/Library.h"
#include "vardis/Achievement.h"
#include "vardis/Delegate.h"
#include "vardis/Manager.h"
#include "vardis/Achievements.h"
#include "vardis/AchievementFile.h"
#include "vardis/ProfileFileName.h"
