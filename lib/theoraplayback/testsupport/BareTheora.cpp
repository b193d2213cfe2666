/*
 * Finds the Theora stream in a clip held in memory and decodes it with libtheora alone. The
 * constructor feeds the whole clip to one Ogg sync state and follows the first stream whose
 * opening packet is a Theora header. It reads three headers from that stream and copies every
 * later packet. Each call to decode replays those copies through a new decoder.
 */
#include "BareTheora.h"

#include <cstring>

#include <ogg/ogg.h>

namespace theoraplayback_test
{
	BareTheora::BareTheora(const std::vector<unsigned char>& clip)
	{
		th_info_init(&this->info);
		th_comment_init(&this->comment);
		ogg_sync_state sync;
		ogg_sync_init(&sync);
		char* buffer = ogg_sync_buffer(&sync, (long)clip.size());
		std::memcpy(buffer, clip.data(), clip.size());
		ogg_sync_wrote(&sync, (long)clip.size());
		ogg_stream_state stream;
		bool found = false;
		int headers = 0;
		ogg_page page;
		int result;
		while ((result = ogg_sync_pageout(&sync, &page)) != 0)
		{
			if (result < 0)
			{
				continue;
			}
			// A first page whose packet is no Theora header, such as a Vorbis soundtrack's, is
			// dropped together with its stream state.
			if (!found && ogg_page_bos(&page))
			{
				ogg_stream_init(&stream, ogg_page_serialno(&page));
				ogg_stream_pagein(&stream, &page);
				ogg_packet packet;
				if (ogg_stream_packetout(&stream, &packet) > 0 &&
				    th_decode_headerin(&this->info, &this->comment, &this->setup, &packet) > 0)
				{
					found = true;
					headers = 1;
				}
				else
				{
					ogg_stream_clear(&stream);
				}
				continue;
			}
			// Pages of other streams fail pagein by their serial number and are skipped.
			if (!found || ogg_stream_pagein(&stream, &page) != 0)
			{
				continue;
			}
			ogg_packet packet;
			while ((result = ogg_stream_packetout(&stream, &packet)) != 0)
			{
				if (result < 0)
				{
					continue;
				}
				// A packet refused here is neither counted as a header nor kept.
				if (headers < 3)
				{
					if (th_decode_headerin(&this->info, &this->comment, &this->setup, &packet) > 0)
					{
						++headers;
					}
					continue;
				}
				this->packets.emplace_back(packet.packet, packet.packet + packet.bytes);
			}
		}
		if (found)
		{
			ogg_stream_clear(&stream);
		}
		ogg_sync_clear(&sync);
		this->valid = headers == 3;
	}

	BareTheora::~BareTheora()
	{
		th_setup_free(this->setup);
		th_comment_clear(&this->comment);
		th_info_clear(&this->info);
	}

	int BareTheora::decode(const std::function<bool(th_ycbcr_buffer& planes)>& picture)
	{
		if (!this->valid)
		{
			return 0;
		}
		th_dec_ctx* decoder = th_decode_alloc(&this->info, this->setup);
		if (decoder == nullptr)
		{
			return 0;
		}
		int count = 0;
		for (size_t i = 0; i < this->packets.size(); ++i)
		{
			ogg_packet packet;
			std::memset(&packet, 0, sizeof(packet));
			packet.packet = this->packets[i].data();
			packet.bytes = (long)this->packets[i].size();
			// Numbered from 3, after the three header packets, with no granule position given.
			packet.packetno = (ogg_int64_t)(i + 3);
			packet.granulepos = -1;
			ogg_int64_t granule;
			const int result = th_decode_packetin(decoder, &packet, &granule);
			// A TH_DUPFRAME result still yields the repeated picture and is counted.
			if (result != 0 && result != TH_DUPFRAME)
			{
				continue;
			}
			th_ycbcr_buffer planes;
			th_decode_ycbcr_out(decoder, planes);
			++count;
			if (!picture(planes))
			{
				break;
			}
		}
		th_decode_free(decoder);
		return count;
	}
}
