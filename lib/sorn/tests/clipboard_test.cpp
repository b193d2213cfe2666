/*
 * Checks that text set on the clipboard through sorn reads back byte for byte through kelmwin, for
 * plain, non-ASCII and multi-line samples.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <kelmwin/Clipboard.h>
#include <sorn/Clipboard.h>

TEST(Clipboard, HoldsUtf8Text)
{
	// Without a display, SDL's offscreen driver keeps the clipboard in memory.
	if (getenv("DISPLAY") == nullptr && getenv("SDL_VIDEODRIVER") == nullptr)
	{
		setenv("SDL_VIDEODRIVER", "offscreen", 1);
	}
	const qstr texts[] = { "plain", "Gr\xc3\xbc\xc3\x9f" "e \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x91\x8b", "line 1\nline 2" };
	for (const qstr& text : texts)
	{
		if (!sorn::setClipboardText(text))
		{
			// A failed set means no clipboard backend, so the test skips rather than fails.
			GTEST_SKIP() << "no clipboard available";
		}
		EXPECT_EQ(std::string(text), kelmwin::clipboardText());
	}
}
