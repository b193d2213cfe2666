#pragma once
// The packed pixel layouts a clip's frames come out in. The names give the bytes of one
// pixel in memory order: A alpha, X a byte left at 255, Y luma, U Cb, V Cr.

namespace theoraplayback
{
	enum OutputMode : int
	{
		TH_UNDEFINED = 0,
		TH_RGB = 1,
		TH_RGBA = 2,
		TH_RGBX = 3,
		TH_ARGB = 4,
		TH_XRGB = 5,
		TH_BGR = 6,
		TH_BGRA = 7,
		TH_BGRX = 8,
		TH_ABGR = 9,
		TH_XBGR = 10,
		TH_GREY = 11,
		TH_GREY3 = 12,
		TH_GREY3A = 13,
		TH_GREY3X = 14,
		TH_AGREY3 = 15,
		TH_XGREY3 = 16,
		TH_YUV = 17,
		TH_YUVA = 18,
		TH_YUVX = 19,
		TH_AYUV = 20,
		TH_XYUV = 21
	};

	// The highest mode number.
	constexpr int TH_OUTPUT_MODE_COUNT = 22;

	// Bytes per pixel of a mode; 0 for TH_UNDEFINED and numbers outside the table.
	int getBytesPerPixel(int mode);
	// True for the modes that carry alpha (taken from the right half of the picture).
	bool isAlphaMode(int mode);
	// True for the grey and Y'CbCr modes with an X byte: no conversion writes it, so their
	// frame buffers are filled with 255 first. Every other mode writes every byte of its rows.
	bool hasFillerByte(int mode);
}
