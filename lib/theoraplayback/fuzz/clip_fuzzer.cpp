// Loads a clip from memory and plays it: decoding, seeking, looping and conversion.
// The first byte picks the input: odd, a generated clip (shape from the next bytes) with
// the rest of the input as byte damage, so the fuzzer starts from valid data without a
// seed corpus; even, the input itself as the file. The last bytes steer the playback.
// Seeds (fuzz/seeds) start with an even byte and hold a hostile file.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <theoraplayback/theoraplayback.h>

#include "TestClips.h"

using namespace theoraplayback;

namespace
{
	void quiet(const std::string&)
	{
	}

	class Reader
	{
	public:
		Reader(const uint8_t* data, size_t size) : data(data), size(size) { }
		int next(int otherwise = 0) { return this->at < this->size ? this->data[this->at++] : otherwise; }
		size_t left() const { return this->size - this->at; }
		const uint8_t* rest() const { return this->data + this->at; }

	private:
		const uint8_t* data;
		size_t size;
		size_t at = 0;
	};

	const std::vector<unsigned char>& generated(int width, int height, int pixelFormat, int frames, bool vorbis)
	{
		static std::map<std::tuple<int, int, int, int, bool>, std::vector<unsigned char>> cache;
		auto key = std::make_tuple(width, height, pixelFormat, frames, vorbis);
		auto it = cache.find(key);
		if (it == cache.end())
		{
			theoraplayback_test::ClipOptions options;
			options.width = width;
			options.height = height;
			options.pixelFormat = pixelFormat;
			options.frames = frames;
			options.keyframeInterval = 4;
			options.withVorbis = vorbis;
			options.pagePerFrame = !vorbis;
			it = cache.emplace(key, theoraplayback_test::makeClip(options)).first;
		}
		return it->second;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static VideoManager* manager = []() {
		setLogFunction(quiet);
		VideoManager* created = new VideoManager(1);
		// Decoding runs on this thread, turn by turn, so every input replays the same way.
		created->destroyWorkerThreads();
		return created;
	}();
	static WorkerThread worker(manager);

	Reader input(data, size);
	const int kind = input.next();
	std::vector<unsigned char> bytes;
	if (kind & 1)
	{
		// A few shapes, so generated clips are made once and cached.
		const int pixelFormats[] = {0, 2, 3};
		const int sides[] = {16, 17, 40};
		const int width = sides[input.next() % 3];
		const int height = sides[input.next() % 3];
		const int format = pixelFormats[input.next() % 3];
		bytes = generated(width, height, format, 12, (kind & 2) != 0);
		// Damage: (position, value) pairs, then a cut.
		const int edits = input.next() % 16;
		for (int i = 0; i < edits && !bytes.empty(); ++i)
		{
			const size_t at = (size_t)((input.next() << 8) | input.next()) % bytes.size();
			bytes[at] ^= (unsigned char)input.next(1);
		}
		const int cut = input.next();
		if (cut > 0)
		{
			bytes.resize(bytes.size() * (size_t)cut / 256);
		}
	}
	else
	{
		bytes.assign(input.rest(), input.rest() + input.left());
	}

	const int mode = 1 + (kind >> 2) % (TH_OUTPUT_MODE_COUNT - 1);
	unsigned char* copy = new unsigned char[bytes.size() + 1];
	if (!bytes.empty())
	{
		std::memcpy(copy, bytes.data(), bytes.size());
	}
	VideoClip* clip = nullptr;
	try
	{
		// As many frames ahead as the video object asks for.
		clip = manager->createVideoClip(new MemoryFileDataSource(copy, (unsigned)bytes.size(), "fuzz"), mode, 16);
	}
	catch (_GenericException&)
	{
		return 0;
	}
	if (clip == nullptr)
	{
		return 0;
	}
	// Whatever the header states, the frames decoded ahead stay within the budget.
	const size_t frameBytes = (size_t)getBytesPerPixel(mode) * (size_t)clip->getHeight() * (size_t)clip->getStride();
	if (frameBytes * (size_t)clip->getFrameQueue()->getSize() > manager->getFrameMemoryBudget())
	{
		__builtin_trap();
	}
	// A picture of tens of megapixels takes about a second a frame to decode: playing one on
	// would only slow the fuzzer down.
	if ((long long)clip->getWidth() * clip->getHeight() > 4LL * 1024 * 1024)
	{
		manager->destroyVideoClip(clip);
		return 0;
	}
	clip->setAutoRestart((kind & 8) != 0);
	const int seekTo = input.next();
	for (int step = 0; step < 40; ++step)
	{
		if (step == 10)
		{
			clip->seek((float)seekTo / 10.0f);
		}
		// Only turns with work: an idle turn sleeps.
		if (clip->getSeekFrame() != -1 ||
		    (!clip->isEndOfFile() && clip->getNumReadyFrames() < clip->getFrameQueue()->getSize()))
		{
			worker.decodeTurn();
		}
		if (VideoFrame* frame = clip->getNextFrame())
		{
			volatile unsigned char sink = frame->getBuffer()[0];
			(void)sink;
			clip->popFrame();
		}
		clip->update(0.05f);
		clip->isDone();
	}
	manager->destroyVideoClip(clip);
	return 0;
}
