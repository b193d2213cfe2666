#pragma once
// The inputs a test run plays into the window, one per line of a text file:
//
//   <frame> <action> [arguments]      # a comment runs to the end of the line
//
// Actions: "move X Y", "press X Y [BUTTON]", "release X Y [BUTTON]", "click X Y" (press and
// release of the left button), "wheel DX DY", "key NAME..." (press and release; up to four
// names are a chord, pressed in order and released the other way round: key "Left Ctrl" C),
// "keydown NAME", "keyup NAME", "text UTF8", "touch-down X Y [INDEX]", "touch-move X Y [INDEX]",
// "touch-up X Y [INDEX]", "focus 0|1", "profile NAME" (a new profile of that name becomes
// current, as a profile screen would make it), "close" (the window's close button),
// "screenshot FILE" (the frame as a PNG file, for a test to look at), "kill" (the process
// ends at once by SIGKILL, as a power cut would end it, for tests of what is saved),
// "await CHAPTER.SCENE" (the later steps wait, their frames counted from the first frame
// that shows that scene with no transition or loading running; after 1000 frames, and in a
// run that loads in the background 60 seconds too, the run ends as a failure), so that a busy
// machine's slower loading never eats a click;
// "disk full|read-only|ok" (from then on the per-user files cannot be written, as on a full or
// read-only disk, or can again; see DiskFaults.h), "remove-user-folder" (the user data folder
// goes with all it holds, as a player may delete it while the game runs).
// Buttons are 1 (left) and 2 (right); key names are the window system's ("A", "Return",
// "Left Ctrl"). A modifier key held by "keydown" (or within a chord) is held for the keys that
// follow, until its "keyup": after keydown "Left Ctrl", key C reaches the game as Ctrl+C.
// Keys type nothing: text comes by "text".
//
// Words are parted by blanks. A word in double quotes keeps its blanks and "#", so a key name
// or a text may hold them: key "Right Shift", text "two words"; inside the quotes \" stands
// for a quote and \\ for a backslash. Text of any length is typed in pieces of whole
// characters, as an input method sends it.
//
// A pointer or touch step's "X Y" are window pixels. One word may stand in their place:
// "game:X,Y", a point in the game's coordinates, or "@<dataset>.<name>", the centre of that
// object as it is drawn; both are turned into pixels when the step is played, and an object
// that is missing or hidden then ends the run as a failure, so that a moved hotspot is
// never clicked past in silence.

#include <string>
#include <vector>

namespace kelmrunner
{
	struct InputStep
	{
		// Where a pointer or touch step goes.
		enum class Place
		{
			Window,
			Game,
			Object,
		};

		int frame = 0;
		std::string action;
		// The words after the action: for a step placed by one word, that word first.
		std::vector<std::string> words;
		Place place = Place::Window;
		// For Place::Game, the point; for Place::Object, the object's full name.
		float x = 0.0f;
		float y = 0.0f;
		std::string object;

		// The words after the place (a button, a touch index).
		size_t restFrom() const { return (this->place == Place::Window ? 2 : 1); }
	};

	// The steps in file order (stable by frame); false with the line and the reason in error
	// when a line is not a step.
	bool parseInputScript(const std::string& text, std::vector<InputStep>& steps, std::string& error);
}
