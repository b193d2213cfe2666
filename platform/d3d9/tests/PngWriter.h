#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes B, G, R, X pixels (top row first) as an RGB PNG file; false on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& bgrx);
