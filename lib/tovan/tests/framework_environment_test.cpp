#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
	// The real display when the test command provides one, else SDL's window-less driver.
	class FrameworkEnvironment : public ::testing::Environment
	{
	public:
		void SetUp() override
		{
			const char* display = std::getenv("DISPLAY");
			setenv("SDL_VIDEODRIVER", (display != nullptr && *display != '\0') ? "x11" : "dummy", 0);
		}

		// Video stays up until the process ends: shutting it down unloads the X libraries,
		// and the leak check at exit could then no longer tell their allocations from ours.
	};

	const auto* const environment = ::testing::AddGlobalTestEnvironment(new FrameworkEnvironment);
}
