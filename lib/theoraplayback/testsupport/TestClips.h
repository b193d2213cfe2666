#pragma once
// Ogg Theora clips written at test time. Frame n of a default clip is flat: its luma is
// levelOf(n) and its Cb is chromaLevelOf(n), so a decoded picture tells its frame number
// (frameOf) and order, drops, loops and seeks can be checked exactly.

#include <functional>
#include <string>
#include <vector>

namespace theoraplayback_test
{
	// The picture area of one frame, with its chroma planes at the stream's subsampling.
	struct Picture
	{
		int width = 0;
		int height = 0;
		int chromaWidth = 0;
		int chromaHeight = 0;
		std::vector<unsigned char> y;
		std::vector<unsigned char> u;
		std::vector<unsigned char> v;
	};

	struct ClipOptions
	{
		// The picture; the coded frame is rounded up to multiples of 16.
		int width = 64;
		int height = 48;
		// Where the picture sits inside the coded frame.
		int pictureX = 0;
		int pictureY = 0;
		int frames = 30;
		int fpsNumerator = 25;
		int fpsDenominator = 1;
		// Theora's pixel format: 0 4:2:0, 2 4:2:2, 3 4:4:4.
		int pixelFormat = 0;
		int keyframeInterval = 8;
		// 0..63.
		int quality = 63;
		// One Ogg page per frame (many pages to seek over); else pages as libogg fills them.
		bool pagePerFrame = true;
		// A Vorbis soundtrack interleaved with the video.
		bool withVorbis = false;
		// Sample n (mono, 22050 Hz, -1..1) of the soundtrack; a 440 Hz sine when not set.
		std::function<float(int sample)> soundtrack;
		// Paints frame n; the default paints the flat levels (and, with alphaHalf, an alpha ramp).
		std::function<void(int frame, Picture& picture)> painter;
		// The picture's right half is an alpha ramp over the luma range (default painter).
		bool alphaHalf = false;
		// When set (multiples of 16), the identification header states a coded frame and
		// picture of this size while the frames are encoded at the size above: a small file
		// that claims a huge picture.
		int declaredWidth = 0;
		int declaredHeight = 0;
	};

	// The luma of frame n (16..224 in steps of 8, repeating every 27 frames).
	int levelOf(int frame);
	// The Cb of frame n (16..232 in steps of 8, one step every 27 frames).
	int chromaLevelOf(int frame);
	// The frame whose levels are nearest to these.
	int frameOf(int luma, int cb);
	// The alpha ramp's luma at column x of a half picture w wide.
	int alphaRampLevel(int x, int w);

	// A painter of moving gradients with a fine texture, so the decoder has real coefficients
	// to work on (the speed figures' clips).
	void paintMoving(int frame, Picture& picture);

	std::vector<unsigned char> makeClip(const ClipOptions& options);
	// An Ogg file with only a Vorbis stream of the given length: the sound (mono, 22050 Hz,
	// -1..1) or a sine, under the stream serial.
	std::vector<unsigned char> makeAudioOnly(float seconds, std::function<float(int sample)> sound = nullptr, int serial = 0x5e2);

	bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes);
	// A copy of the data as a new[] block, for memory sources.
	unsigned char* copyToNew(const std::vector<unsigned char>& bytes);
}
