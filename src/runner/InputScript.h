#pragma once
// The inputs a test run plays into the window, one per line of a text file:
//
//   <frame> <action> [arguments]      # a comment runs to the end of the line
//
// Actions: "move X Y", "press X Y [BUTTON]", "release X Y [BUTTON]", "click X Y" (press and
// release of the left button), "wheel DX DY", "key NAME" (press and release), "keydown NAME",
// "keyup NAME", "text UTF8", "touch-down X Y [INDEX]", "touch-move X Y [INDEX]",
// "touch-up X Y [INDEX]", "focus 0|1", "profile NAME" (a new profile of that name becomes
// current, as a profile screen would make it), "close" (the window's close button).
// Buttons are 1 (left) and 2 (right); key names are the window system's ("A", "Return").

#include <string>
#include <vector>

namespace kelmrunner
{
	struct InputStep
	{
		int frame = 0;
		std::string action;
		std::vector<std::string> words;
	};

	// The steps in file order (stable by frame); false with the line and the reason in error
	// when a line is not a step.
	bool parseInputScript(const std::string& text, std::vector<InputStep>& steps, std::string& error);
}
