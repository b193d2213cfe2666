#pragma once
// The demo game as the player runs it, inside a test: a private copy of the built game with
// its own user folder, the whole engine started over it, frames of 0.1 s stepped by hand, clicks on
// action-map regions and on positions, and screenshots written as PNG. The window is on an X
// server of the test program's own.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <quarn/qstr.h>

namespace demotest
{
	// An object's bounds on the screen.
	struct Box
	{
		float x = 0.0f;
		float y = 0.0f;
		float w = -1.0f;
		float h = -1.0f;

		bool valid() const { return this->w >= 0.0f; }
		bool contains(const Box& other) const
		{
			return other.x >= this->x - 0.5f && other.y >= this->y - 0.5f && other.x + other.w <= this->x + this->w + 0.5f &&
				other.y + other.h <= this->y + this->h + 0.5f;
		}
		bool overlaps(const Box& other) const
		{
			return other.x < this->x + this->w && this->x < other.x + other.w && other.y < this->y + this->h && this->y < other.y + other.h;
		}
	};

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
		// Moves the pointer there and steps two frames, so that the interface follows it.
		void move(float x, float y);
		// Presses and releases a key (its Windows virtual-key code).
		void key(int code);
		// Clicks the centre of the active scene's action-map region of that colour.
		void clickRegion(uint32_t rgb);
		// Moves the pointer to the centre of that region.
		void moveToRegion(uint32_t rgb);
		// Clicks the centre of an object as it is drawn ("<dataset>.<name>"); false when it
		// does not exist.
		bool clickObject(const std::string& fullName);
		// The bounds of the object a Lua expression gives; not valid when there is none.
		Box boxOf(const std::string& objectExpression) const;
		// Result of a Lua expression as text ("" when it fails).
		std::string eval(const std::string& expression) const;
		void run(const std::string& code) const;
		// Draws a frame and writes it as PNG; false when no picture was taken.
		bool screenshot(const std::string& path) const;
		// Mean colour of a box of the last drawn frame, 0..255 per channel.
		std::vector<double> meanColor(int x, int y, int w, int h) const;

		std::string game;

	private:
		// The centre of the active scene's region of that colour; false (and a test failure)
		// when there is none.
		bool regionCentre(uint32_t rgb, float& x, float& y) const;

		std::string folder;
		qstr oldCwd;
		bool running = false;
	};

	// Region colours of the scenes, as their scripts name their handler tables.
	namespace region
	{
		const uint32_t menuContinue = 0x00FF00, menuNewGame = 0xFF0000, menuQuit = 0x0000FF;
		const uint32_t beachHut = 0xFFFF00, beachWreck = 0xFF00FF, beachBoat = 0x00FFFF;
		const uint32_t hutDoor = 0x0080FF, hutShelf = 0x80FF00, hutKeeper = 0xFF8000;
		const uint32_t towerDoor = 0xFF0000, theLamp = 0xFFFF00, endingBack = 0xFF0000;
	}

	// Centre of the inventory pane's item i (1-based).
	inline float slotX(int i) { return 150.0f + (float)(i - 1) * 76.0f + 38.0f; }
	const float slotY = 504.0f + 48.0f;

	// The log lines that report a warning or an error, one a line ("" when none).
	std::string problemLines(const std::vector<std::string>& lines);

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
	// The centre of the region of that colour in a scene's ("chapter.scene") action map below
	// the resource folder; false when the map has none.
	bool regionCentreOf(const std::string& scene, uint32_t rgb, int& x, int& y);
	// The same in the built game, whatever the resource folder; (-1, -1) when there is none.
	std::pair<int, int> hotspotCentre(const std::string& scene, uint32_t rgb);
}
