/*
 * Per-mode facts that frame buffers and conversions rely on: bytes per pixel, whether a mode
 * carries alpha, and whether it has a filler byte.
 */
#include "theoraplayback/OutputMode.h"

namespace theoraplayback
{
	int getBytesPerPixel(int mode)
	{
		static const int bytes[TH_OUTPUT_MODE_COUNT] = {0, 3, 4, 4, 4, 4, 3, 4, 4, 4, 4, 1, 3, 4, 4, 4, 4, 3, 4, 4, 4, 4};
		// Mode 0, which has no conversion, and any mode outside the table give 0.
		return mode >= 0 && mode < TH_OUTPUT_MODE_COUNT ? bytes[mode] : 0;
	}

	bool isAlphaMode(int mode)
	{
		switch (mode)
		{
		case TH_RGBA:
		case TH_ARGB:
		case TH_BGRA:
		case TH_ABGR:
		case TH_GREY3A:
		case TH_AGREY3:
		case TH_YUVA:
		case TH_AYUV:
			return true;
		default:
			return false;
		}
	}

	bool hasFillerByte(int mode)
	{
		// In these four modes the conversion writes 3 of the 4 bytes of each pixel, leaving one
		// byte unwritten.
		return mode == TH_GREY3X || mode == TH_XGREY3 || mode == TH_YUVX || mode == TH_XYUV;
	}
}
