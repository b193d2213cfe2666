#pragma once
// The Theora playback library: Ogg Theora clips from files, memory or game resources,
// decoded ahead on worker threads into rings of frames in a chosen pixel layout.

#include "theoraplayback/DataSource.h"
#include "theoraplayback/Exception.h"
#include "theoraplayback/FileDataSource.h"
#include "theoraplayback/FrameQueue.h"
#include "theoraplayback/Log.h"
#include "theoraplayback/MemoryFileDataSource.h"
#include "theoraplayback/Mutex.h"
#include "theoraplayback/OutputMode.h"
#include "theoraplayback/PixelTransform.h"
#include "theoraplayback/Thread.h"
#include "theoraplayback/Timer.h"
#include "theoraplayback/TovanVideoDataSource.h"
#include "theoraplayback/VideoClip.h"
#include "theoraplayback/VideoFrame.h"
#include "theoraplayback/VideoManager.h"
#include "theoraplayback/WorkerThread.h"
