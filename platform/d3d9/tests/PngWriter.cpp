/*
 * Converts a buffer of B, G, R, X pixels into an 8-bit RGB PNG through libpng, one row at a time.
 */
#include "PngWriter.h"

#include <png.h>

#include <cstdio>

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& bgrx)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng long-jumps back here when a later call fails, so this one branch frees both structs
    // and closes the file for every failure.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        // Source rows lie width * 4 bytes apart, so bgrx must hold at least width * height * 4
        // bytes.
        const uint8_t* in = bgrx.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            // Byte 2 of each source pixel is red and byte 0 is blue; X is dropped.
            row[x * 3 + 0] = in[x * 4 + 2];
            row[x * 3 + 1] = in[x * 4 + 1];
            row[x * 3 + 2] = in[x * 4 + 0];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose flushes the file, so a write that fails at this point still yields false.
    return std::fclose(file) == 0;
}
