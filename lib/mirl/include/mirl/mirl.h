#pragma once
// Every public header of the audio library.

#include "mirl/mirlMain.h"
#include "mirl/Source.h"
#include "mirl/WAV_Source.h"
#include "mirl/OGG_Source.h"
#include "mirl/FLAC_Source.h"
#include "mirl/Buffer.h"
#include "mirl/AsyncLoader.h"
#include "mirl/Category.h"
#include "mirl/Sound.h"
#include "mirl/Player.h"
#include "mirl/AudioManager.h"
#include "mirl/DirectSound_AudioManager.h"
#include "mirl/DirectSound_Player.h"
#include "mirl/NoAudio_AudioManager.h"
#include "mirl/NoAudio_Player.h"
