#pragma once
// A clip's Theora packets decoded with libogg and libtheora alone: the reference the
// library's pictures are checked against, and the bare side of the speed comparison.

#include <functional>
#include <vector>

#include <theora/theoradec.h>

namespace theoraplayback_test
{
	class BareTheora
	{
	public:
		// Splits the clip into Theora packets and reads the headers.
		explicit BareTheora(const std::vector<unsigned char>& clip);
		~BareTheora();
		BareTheora(const BareTheora&) = delete;
		BareTheora& operator=(const BareTheora&) = delete;

		bool isValid() const { return this->valid; }
		const th_info& getInfo() const { return this->info; }
		int getPacketCount() const { return (int)this->packets.size(); }

		// Decodes every data packet from the start with a fresh decoder and hands each
		// picture to the function (which may stop by returning false); the pictures decoded.
		int decode(const std::function<bool(th_ycbcr_buffer& planes)>& picture);

	private:
		th_info info;
		th_comment comment;
		th_setup_info* setup = nullptr;
		std::vector<std::vector<unsigned char>> packets;
		bool valid = false;
	};
}
