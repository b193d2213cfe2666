#pragma once
// The system clipboard read from outside the game, the way a developer pastes: through xclip.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "WaitFor.h"

namespace kelmtest
{
	// Whether xclip is there to read with. It is a test package: a clipboard test without it
	// fails by name instead of checking less.
	inline ::testing::AssertionResult clipboardReader()
	{
		if (std::system("command -v xclip > /dev/null 2>&1") == 0)
		{
			return ::testing::AssertionSuccess();
		}
		return ::testing::AssertionFailure() << "xclip is missing: the clipboard is read back from outside the game with it "
			"(a test package: bash tools/install-deps.sh --tests)";
	}

	// The clipboard's text; "" when nobody answers within the bound of every wait. The owner
	// answers from its event loop, so it must keep running meanwhile.
	inline std::string readClipboard()
	{
		std::string text;
		FILE* pipe = popen(("timeout " + std::to_string((int)mustHappenSeconds) + " xclip -o -selection clipboard 2> /dev/null").c_str(), "r");
		if (pipe == nullptr)
		{
			return text;
		}
		char buffer[256];
		while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
		{
			text += buffer;
		}
		pclose(pipe);
		return text;
	}
}
