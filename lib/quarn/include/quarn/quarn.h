#pragma once
// Every public header of the foundation library.

#include "quarn/qstr.h"
#include "quarn/exception.h"
#include "quarn/qarray.h"
#include "quarn/qlist.h"
#include "quarn/qdeque.h"
#include "quarn/qmap.h"
#include "quarn/qrandom.h"
#include "quarn/qmath.h"
#include "quarn/crc32.h"
#include "quarn/environment.h"
#include "quarn/qmutex.h"
#include "quarn/qlog.h"
#include "quarn/Thread.h"
