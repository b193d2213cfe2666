// The decoder library opened with the first clip: its entry points, and a clip refused with
// a clear line when the library cannot be opened.

#include "ClipFixture.h"
#include "Theora/TheoraLibrary.h"

using namespace theoraplayback;
using namespace theoraplayback_test;

namespace
{
	const char* const missingLibrary = "libkelm_no_such_theora_decoder.so.1";

	// Points the shared library at another file while it lives.
	class LibraryFile
	{
	public:
		explicit LibraryFile(const std::string& fileName) { TheoraLibrary::useFileName(fileName); }
		~LibraryFile() { TheoraLibrary::useFileName(TheoraLibrary::defaultFileName); }
	};
}

TEST(TheoraLibrary, OpensEveryEntryPointAndMatchesTheStartLine)
{
	TheoraLibrary library(TheoraLibrary::defaultFileName);
	ASSERT_TRUE(library.isLoaded()) << library.getError();
	EXPECT_EQ(library.getError(), "");
	const void* entries[] = {
		(const void*)library.version_string, (const void*)library.info_init, (const void*)library.info_clear,
		(const void*)library.comment_init, (const void*)library.comment_clear, (const void*)library.decode_headerin,
		(const void*)library.decode_alloc, (const void*)library.setup_free, (const void*)library.decode_ctl,
		(const void*)library.decode_packetin, (const void*)library.decode_ycbcr_out, (const void*)library.decode_free,
		(const void*)library.granule_frame, (const void*)library.granule_time};
	for (const void* entry : entries)
	{
		EXPECT_NE(entry, nullptr);
	}
	// The start line prints the version the build read: the same library as the one opened.
	EXPECT_EQ(std::string(library.version_string()), TheoraLibrary::builtVersion());
}

TEST(TheoraLibrary, SaysWhyItCannotBeUsed)
{
	struct Case
	{
		const char* file;
		const char* error;
	};
	const Case cases[] = {
		{missingLibrary, "'libkelm_no_such_theora_decoder.so.1' cannot be opened: "},
		// A library that opens but is no Theora decoder.
		{"libogg.so.0", "'libogg.so.0' lacks th_version_string, th_info_init, "},
	};
	for (const Case& c : cases)
	{
		TheoraLibrary library(c.file);
		EXPECT_FALSE(library.isLoaded()) << c.file;
		EXPECT_EQ(library.getError().rfind(c.error, 0), 0u) << library.getError();
	}
}

using TheoraLibraryClips = ClipFixture;

TEST_F(TheoraLibraryClips, AClipIsRefusedWithoutTheLibraryAndPlaysWithIt)
{
	{
		LibraryFile missing(missingLibrary);
		for (int attempt = 0; attempt < 2; ++attempt)
		{
			try
			{
				this->open(clipOf(2));
				ADD_FAILURE() << "a clip was made without a decoder";
			}
			catch (_GenericException& e)
			{
				EXPECT_EQ(e.getErrorText(), "Unable to create a Theora clip: the decoder library could not be loaded");
			}
		}
		// The reason is logged once, not with every refused clip.
		EXPECT_EQ(this->log.count("Unable to load the Theora decoder library, videos cannot be played: '" + std::string(missingLibrary) +
		                          "' cannot be opened"), 1);
		EXPECT_TRUE(this->manager->getClips().empty());
	}
	VideoClip* clip = this->open(clipOf(3));
	ASSERT_NE(clip, nullptr);
	this->decodeAll(clip);
	EXPECT_EQ(clip->getNumReadyFrames(), 3);
}
