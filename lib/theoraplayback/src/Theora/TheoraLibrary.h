#pragma once
// The Theora decoder library, opened with the first clip instead of at start: Debian's build
// of it links cairo, pixman and X extension libraries (its debugging visualisation), which
// every start would otherwise load and relocate although no video was asked for. Clips call
// the decoder only through this table of its entry points.

#include <string>

#include <theora/theoradec.h>

namespace theoraplayback
{
	class TheoraLibrary
	{
	public:
		// The file the shared library is opened from.
		static const char* const defaultFileName;

		// Opens fileName and looks up every entry point; see isLoaded and getError. The library
		// is never closed again.
		explicit TheoraLibrary(const std::string& fileName);
		~TheoraLibrary();
		TheoraLibrary(const TheoraLibrary&) = delete;
		TheoraLibrary& operator=(const TheoraLibrary&) = delete;

		bool isLoaded() const { return this->error.empty(); }
		// Why the library cannot be used; empty when it can.
		const std::string& getError() const { return this->error; }

		// The shared library, opened on the first call from any thread and kept for the
		// process; null when it cannot be, the reason logged once.
		static const TheoraLibrary* get();
		// The decoder library's version text as the build found it, known without opening it.
		static const char* builtVersion();
		// Makes get() open fileName from now on (the tests' way to a missing library); a library
		// already opened stays open for the clips using it.
		static void useFileName(const std::string& fileName);

		decltype(&th_version_string) version_string = nullptr;
		decltype(&th_info_init) info_init = nullptr;
		decltype(&th_info_clear) info_clear = nullptr;
		decltype(&th_comment_init) comment_init = nullptr;
		decltype(&th_comment_clear) comment_clear = nullptr;
		decltype(&th_decode_headerin) decode_headerin = nullptr;
		decltype(&th_decode_alloc) decode_alloc = nullptr;
		decltype(&th_setup_free) setup_free = nullptr;
		decltype(&th_decode_ctl) decode_ctl = nullptr;
		decltype(&th_decode_packetin) decode_packetin = nullptr;
		decltype(&th_decode_ycbcr_out) decode_ycbcr_out = nullptr;
		decltype(&th_decode_free) decode_free = nullptr;
		decltype(&th_granule_frame) granule_frame = nullptr;
		decltype(&th_granule_time) granule_time = nullptr;

	private:
		void* handle = nullptr;
		std::string error;
	};
}
