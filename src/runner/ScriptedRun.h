#pragma once
// The main loop's frame step during a test run: every frame advances the session by the same
// fixed step, whatever the clock says, and plays the input steps due at that frame into the
// window through the window system's own queue, so they reach the engine as real input does
// (at the next event check). The moments a launch passes are reported on standard output.
//
// A fixed step alone does not make a run repeatable: textures and video frames are decoded
// on background threads, and an in-game loading screen ends (and drops the input meanwhile)
// once the textures are in, a cut-scene once its last frame is decoded and shown. Had those
// threads run beside the frame, a load queued in a frame could be seen done in that same
// frame or only in the next, as the machine's load would have it. A played run therefore
// puts them in lockstep: they move only while the main thread waits, and each frame first
// finishes the background work queued so far, so the same inputs play the same game anywhere.
// A run may instead load beside its frames as the player does: its "await" steps then keep
// the clicks from running ahead of a scene that loads late.

#include <chrono>
#include <string>
#include <vector>

#include <tovan/UpdateDelegate.h>

#include "InputScript.h"

namespace kelmwin
{
	class Window;
}

namespace kelmrunner
{
	class ScriptedRun : public tovan::UpdateDelegate
	{
	public:
		// endAfter: 1 ends the run once the first frame is presented, 2 once the first frame of
		// the first scene is (see "first scene presented"), 0 runs the inputs to their end.
		// lockstep: the background loads and decodes move with the frames (see above); false
		// loads as the player does.
		// audioFile: where the audio output is being written ("" for none); see audioMark.
		ScriptedRun(std::vector<InputStep> steps, float step, int frameLimit, int endAfter, bool lockstep,
			std::string audioFile = "");

		bool onUpdate(float timeDelta) override;

		// Writes "<moment> <steady clock nanoseconds>" as a line of its own on standard output:
		// "program entered", "session started", "first frame presented" (by the program, at the
		// device's first present, which a loading screen can make before the session has
		// started), and "first scene presented" once a frame showed a scene active, loaded and
		// past its transition.
		static void report(const char* moment);
		// Writes "shared objects <count>": the libraries the process has loaded so far.
		static void reportSharedObjects();
		// Reports "first frame presented" and the shared objects, once per process.
		static void reportFirstFrame();

		// True when the frame limit ended the run before the inputs closed the window.
		bool hitFrameLimit() const { return this->limitHit; }
		// True when a step could not be played where it was meant to go; the run ended there.
		bool failedStep() const { return this->stepFailed; }

	protected:
		std::vector<InputStep> steps;
		size_t next = 0;
		int frame = 0;
		float step;
		int frameLimit;
		int endAfter;
		bool lockstep;
		// The last step left a scene shown: the frame presented after it shows that scene.
		bool sceneShown = false;
		// Frames the steps were held back by "await" steps, in all and at the current one, and
		// when the current one began.
		int held = 0;
		int awaiting = 0;
		std::chrono::steady_clock::time_point awaitingSince;
		bool sceneReported = false;
		bool limitHit = false;
		bool stepFailed = false;

		// The sound runs in real time while the frames run at a fixed step, as fast as they
		// can: the output file's length when a step is played or a scene first shows, logged
		// beside it, says where that moment lies in the sound, however fast the frames went.
		std::string audioFile;
		std::string shownScene;

		void play(const InputStep& step);
		// ", audio output at N bytes", or "" without an audio file.
		std::string audioMark() const;
		// The step's place in window pixels; false, logged, when it has none now.
		bool locate(const InputStep& step, float& x, float& y);
	};
}
