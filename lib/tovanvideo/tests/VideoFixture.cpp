/*
 * Reads back which test frame a video object is showing by matching the first texel of its
 * in-memory texture against the colour each candidate frame decodes to.
 */
#include "VideoFixture.h"

#include <cstdlib>

#include <libyuv.h>

namespace videotest
{
	int VideoTest::shownFrame(tovanvideo::VideoObject* object)
	{
		if (object->getCurrentTexture() == nullptr)
		{
			return -1;
		}
		auto* texture = dynamic_cast<kelmtest::MemoryTexture*>(object->getCurrentTexture()->getRenderTexture());
		// Fewer than 4 bytes means there is no whole pixel to compare.
		if (texture == nullptr || texture->device.size() < 4)
		{
			return -1;
		}
		// The nearest colour: frames 27 apart differ only a little in green (blue is clipped).
		int best = -1;
		// A match counts only if its total error over three channels is under 8; ties keep the
		// earlier frame.
		int bestError = 8;
		for (int frame = 0; frame < 27 * 27; ++frame)
		{
			const uint8_t level = (uint8_t)theoraplayback_test::levelOf(frame);
			const uint8_t y[4] = {level, level, level, level};
			const uint8_t u = (uint8_t)theoraplayback_test::chromaLevelOf(frame);
			const uint8_t v = 128;
			uint8_t bgra[16];
			// Converts a 2x2 block with one U and neutral V to BGRA, the texture's layout, and
			// compares the first pixel's blue, green and red bytes.
			libyuv::I420ToARGB(y, 2, &u, 1, &v, 1, bgra, 8, 2, 2);
			int error = 0;
			for (int i = 0; i < 3; ++i)
			{
				error += std::abs((int)bgra[i] - (int)texture->device[i]);
			}
			if (error < bestError)
			{
				best = frame;
				bestError = error;
			}
		}
		return best;
	}
}
