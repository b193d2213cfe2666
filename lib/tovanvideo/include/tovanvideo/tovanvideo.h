#pragma once
// The video GUI library: Theora videos shown in image boxes, their sound followed by the
// clip's timer.

#include "tovanvideo/AudioVideoTimer.h"
#include "tovanvideo/VideoObject.h"
#include "tovanvideo/VideoTimer.h"
#include "tovanvideo/tovanvideoMain.h"
