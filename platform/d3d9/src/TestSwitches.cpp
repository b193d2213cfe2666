/*
 * Process-wide switches that tests set to hold back device features or limit texture memory. reset
 * returns every switch to off and the memory limit to 0.
 */
#include "kelmd3d9/TestSwitches.h"

namespace kelmd3d9 {

namespace {
bool noNpot = false;
bool noA8 = false;
uint64_t memoryLimit = 0;
bool noBatching = false;
} // namespace

void TestSwitches::setNoNonPow2Textures(bool on) { noNpot = on; }
bool TestSwitches::noNonPow2Textures() { return noNpot; }
void TestSwitches::setNoA8Surfaces(bool on) { noA8 = on; }
bool TestSwitches::noA8Surfaces() { return noA8; }
void TestSwitches::setTextureMemoryLimit(uint64_t bytes) { memoryLimit = bytes; }
uint64_t TestSwitches::textureMemoryLimit() { return memoryLimit; }
void TestSwitches::setNoDrawBatching(bool on) { noBatching = on; }
bool TestSwitches::noDrawBatching() { return noBatching; }

void TestSwitches::reset()
{
    noNpot = false;
    noA8 = false;
    memoryLimit = 0;
    noBatching = false;
}

} // namespace kelmd3d9
