#pragma once
// What a conversion gets: either pixels already in the output layout (raw) or the three
// Y'CbCr planes of a decoded picture, and where to write.

namespace theoraplayback
{
	struct PixelTransform
	{
		// Pixels already converted, or null.
		const unsigned char* raw = nullptr;
		// The planes, each pointing at the picture's top-left sample.
		const unsigned char* y = nullptr;
		const unsigned char* u = nullptr;
		const unsigned char* v = nullptr;
		unsigned char* out = nullptr;
		// Pixels per row and rows to produce.
		int outWidth = 0;
		int outHeight = 0;
		// Bytes per row of the raw data and of each plane (may be negative for bottom-up planes).
		int rawStride = 0;
		int yStride = 0;
		int uStride = 0;
		int vStride = 0;
		// Chroma subsampling as shifts: 1, 1 for 4:2:0; 1, 0 for 4:2:2; 0, 0 for 4:4:4.
		int chromaShiftX = 1;
		int chromaShiftY = 1;
	};
}
