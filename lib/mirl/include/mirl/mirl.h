#pragma once
// Every public header of the audio library.

#include "mirl/mirlMain.h"
#include "mirl/Source.h"
#include "mirl/WAV_Source.h"
#include "mirl/OGG_Source.h"
#include "mirl/FLAC_Source.h"
