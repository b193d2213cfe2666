#pragma once
// The Ogg Theora decoder behind a clip: reads the headers, finds the length, decodes
// frames ahead, restarts for loops and seeks by bisection over the data. Vorbis streams
// in the file are skipped (the soundtrack is played elsewhere).

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include "TheoraLibrary.h"
#include "theoraplayback/VideoClip.h"

namespace theoraplayback
{
	class VideoClip_Theora : public VideoClip
	{
	public:
		VideoClip_Theora(DataSource* dataSource, int outputMode, int numPrecachedFrames, bool usePower2Stride);
		~VideoClip_Theora() override;

		void doSeek() override;
		bool _readData() override;
		// Throws when the data holds no usable Theora stream.
		void load(DataSource* source) override;
		void restart() override;
		std::string getDecoderName() override { return "Theora"; }
		bool decodeNextFrame() override;

	protected:
		// The decoder's entry points (opened with the first clip).
		const TheoraLibrary* theora;
		ogg_sync_state oggSyncState;
		ogg_page oggPage;
		ogg_stream_state theoraStreamState;
		bool theoraStreamInitialised = false;
		int theoraStreamSerial = 0;
		th_info theoraInfo;
		th_comment theoraComment;
		th_setup_info* theoraSetup = nullptr;
		th_dec_ctx* theoraDecoder = nullptr;
		int theoraHeaders = 0;
		int lastDecodedFrameNumber = 0;
		// Failed attempts at the pending seek.
		int seekFailures = 0;
		int seekFailuresTarget = -1;

		void _readHeaders();
		// Reads up to 4096 bytes into the sync state; the count read.
		int _readChunk();
		void _scanLength();
		// Caches fewer frames ahead when that many would not fit the frame memory budget (one
		// log line); throws when a single frame does not.
		void _fitFrameMemoryBudget();
		void _createDecoder();
		long long _seekPage(long targetFrame, bool returnKeyFrame);
		void _setGranulePosition(ogg_int64_t granule);
		// The planes of the last decoded picture, for the output's picture area.
		void _fillTransform(struct PixelTransform& t);
	};
}
