// The engine's test program: runs the game in the current folder as the player does, with
// a fixed frame step and input played from a file instead of a person at the window.
//
//   kelm_runner [--inputs FILE] [--step SECONDS] [--frames LIMIT] [--first-frame | --first-scene]
//               [--background-loading] [--audio-file FILE] [--disk full|read-only]
//
// --first-frame ends the run at the main loop's first frame, after the first frame (of any
// kind: a loading screen during start-up counts) was presented; --first-scene once the
// first frame showing the first scene (loaded, past its transition) was. The moments of the launch
// are written on standard output (see ScriptedRun::report). A run of inputs to their end holds
// the texture loads and video decoding in lockstep with its frames, so that it repeats frame
// for frame; --background-loading has them run beside the frames as in the player (the
// timed launches always do). --audio-file names the file the
// audio output goes to (a disk audio driver's): the log then says how long it was at each
// played step and each scene shown. --disk makes the per-user files unwritable from the start,
// as on a full or read-only disk (the "disk" step of the inputs does so later). Exit codes: 0 after an
// ordinary run, 1 when start-up failed (after its error box), 2 for bad options or inputs
// and when the frame limit (default 10000) ended the run, 3 when a step could not be played
// where it was meant to go (its object missing or hidden).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <kelmd3d9/Device.h>
#include <quarn/File.h>
#include <quarn/exception.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>

#include "DiskFaults.h"
#include "ScriptedRun.h"
#include "kelmplayer/kelmplayer.h"

namespace
{
	std::unique_ptr<kelmrunner::ScriptedRun> run;

	int usage(const char* why)
	{
		fprintf(stderr, "kelm_runner: %s\nusage: kelm_runner [--inputs FILE] [--step SECONDS] [--frames LIMIT] [--first-frame | --first-scene] [--background-loading] [--audio-file FILE] [--disk full|read-only]\n", why);
		return 2;
	}
}

// The game's own hooks start and stop the session, as in the player; the run takes the
// frame step once the session is up.
static void takeFrameStep()
{
	kelmrunner::ScriptedRun::report("session started");
	if (tovan::window != nullptr)
	{
		tovan::window->updateDelegate = run.get();
	}
}

// Whatever the game shows first counts, a loading screen presented during start-up too; the
// cleared window the device presents when it is made does not (nothing was drawn yet).
static void firstPresent(kelmd3d9::Device& device)
{
	if (device.getPrimitiveCount() == 0)
	{
		return;
	}
	kelmd3d9::Device::presentHook = nullptr;
	kelmrunner::ScriptedRun::reportFirstFrame();
}

int main(int argc, char** argv)
{
	kelmrunner::ScriptedRun::report("program entered");
	kelmd3d9::Device::presentHook = &firstPresent;
	std::vector<kelmrunner::InputStep> steps;
	float step = 0.05f;
	int frameLimit = 10000;
	int endAfter = 0;
	bool background = false;
	std::string audioFile;
	for (int i = 1; i < argc; ++i)
	{
		bool hasValue = (i + 1 < argc);
		if (strcmp(argv[i], "--first-frame") == 0)
		{
			endAfter = 1;
		}
		else if (strcmp(argv[i], "--first-scene") == 0)
		{
			endAfter = 2;
		}
		else if (strcmp(argv[i], "--background-loading") == 0)
		{
			background = true;
		}
		else if (strcmp(argv[i], "--inputs") == 0 && hasValue)
		{
			std::string text;
			try
			{
				text = quarn::File::read(argv[++i]);
			}
			catch (const quarn::exception& e)
			{
				return usage((std::string("inputs file ") + argv[i] + " not read: " + e.getMessage()).c_str());
			}
			std::string error;
			if (!kelmrunner::parseInputScript(text, steps, error))
			{
				return usage((std::string(argv[i]) + ", " + error).c_str());
			}
		}
		else if (strcmp(argv[i], "--step") == 0 && hasValue)
		{
			step = (float)atof(argv[++i]);
			if (!(step > 0.0f && step <= 1.0f))
			{
				return usage("the step must lie in (0, 1] seconds");
			}
		}
		else if (strcmp(argv[i], "--audio-file") == 0 && hasValue)
		{
			audioFile = argv[++i];
		}
		else if (strcmp(argv[i], "--disk") == 0 && hasValue)
		{
			if (!kelmrunner::setDiskState(argv[++i]))
			{
				return usage("the disk is full or read-only");
			}
		}
		else if (strcmp(argv[i], "--frames") == 0 && hasValue)
		{
			frameLimit = atoi(argv[++i]);
			if (frameLimit < 2)
			{
				return usage("the frame limit must be 2 or more");
			}
		}
		else
		{
			return usage((std::string("unknown option ") + argv[i]).c_str());
		}
	}
	run.reset(new kelmrunner::ScriptedRun(steps, step, frameLimit, endAfter, endAfter == 0 && !background, audioFile));
	kelmplayer::sessionStarted = &takeFrameStep;
	char program[] = "kelm_runner";
	char* words[] = { program, nullptr };
	int result = tovan::main(1, words);
	bool limitHit = run->hitFrameLimit();
	bool stepFailed = run->failedStep();
	run.reset();
	return (stepFailed ? 3 : (limitHit ? 2 : result));
}
