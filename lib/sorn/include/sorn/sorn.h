#pragma once
// Every public header of the platform utilities.

#include "sorn/Library.h"
#include "sorn/UserData.h"
#include "sorn/Clipboard.h"
#include "sorn/Url.h"
#include "sorn/CfgCategory.h"
#include "sorn/Cfg.h"
