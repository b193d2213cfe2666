#pragma once
// The demo game as the player runs it, inside a test: a private copy of the built game with
// its own user folder, the whole engine started over it, frames of 0.1 s stepped by hand, clicks on
// action-map regions and on positions, and screenshots written as PNG.

#include <string>
#include <vector>

#include <quarn/qstr.h>

namespace demotest
{
	class DemoSession
	{
	public:
		// Copies the built game into the folder (kept when it exists: a second start finds
		// the first one's saved profile).
		explicit DemoSession(const std::string& folder);
		~DemoSession();

		void start();
		void stop();
		void frames(int count);
		// Steps frames until the scene is active and shown, at most the given count; false when
		// it never got there.
		bool waitForScene(const std::string& fullName, int limit = 200);
		std::string activeScene() const;
		void click(float x, float y);
		// Presses and releases a key (its Windows virtual-key code).
		void key(int code);
		// Clicks the centre of the active scene's action-map region of that colour.
		void clickRegion(uint32_t rgb);
		// Result of a Lua expression as text ("" when it fails).
		std::string eval(const std::string& expression) const;
		void run(const std::string& code) const;
		// Draws a frame and writes it as PNG; false when no picture was taken.
		bool screenshot(const std::string& path) const;
		// Mean colour of a box of the last drawn frame, 0..255 per channel.
		std::vector<double> meanColor(int x, int y, int w, int h) const;

		std::string game;

	private:
		std::string folder;
		qstr oldCwd;
		bool running = false;
	};

	// Where the build made the game.
	std::string builtGame();
	// The regions of an action map file below the resource folder: colour (0xRRGGBB) and centre.
	struct Region
	{
		uint32_t rgb;
		int x;
		int y;
	};
	std::vector<Region> regionsOf(const std::string& ampFile);
}
