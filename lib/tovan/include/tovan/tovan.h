#pragma once
// Every public header of the framework library.

#include "tovan/Color.h"
#include "tovan/Image.h"
#include "tovan/tovanUtil.h"
