/*
 * Defines MemoryTexture's failCreation switch and starts it off, so device texture creation
 * succeeds.
 */
#include "TestRenderSystem.h"

bool MemoryTexture::failCreation = false;
