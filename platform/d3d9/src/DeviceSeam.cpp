/*
 * Keeps one process-wide seam pointer that install replaces and installed returns; it is null
 * until set.
 */
#include "kelmd3d9/DeviceSeam.h"

namespace kelmd3d9 {

namespace {
DeviceSeam* current = nullptr;
} // namespace

void DeviceSeam::install(DeviceSeam* seam) { current = seam; }

DeviceSeam* DeviceSeam::installed() { return current; }

} // namespace kelmd3d9
