/*
 * Drives a test run frame by frame from onUpdate. Each call prints milestone lines to stdout and
 * checks the frame limit, then plays every step that is due. An "await" step holds the rest back
 * and shifts their frames by the frames held. Then the session is advanced by the fixed step, and
 * the scene now shown is noted for the next call. In lockstep, background texture loads and video
 * decoding are made to keep pace with the frames.
 */
#include "ScriptedRun.h"
#include "DiskFaults.h"
#include "Screenshot.h"

#include <link.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include <kelmwin/InputInjection.h>
#include <quarn/qdir.h>
#include <quarn/qlog.h>
#include <theoraplayback/VideoManager.h>
#include <tovan/AsyncTextureLoader.h>
#include <tovan/InputTypes.h>
#include <tovan/Win32_Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Dataset.h>
#include <tovanui/Object.h>
#include <tovanui/tovanuiMain.h>
#include <tovanvideo/tovanvideoMain.h>

#include "KelmTovanEventDelegate.h"
#include "Profile.h"
#include "Scene.h"
#include "Session.h"
#include "ui/UI.h"

namespace kelmrunner
{
	static const char* const logTag = "kelm_runner";

	// Longest wait for the background loads of one frame: a broken texture cannot hold the run.
	static const float loadWaitSeconds = 30.0f;
	// An "await" step gives up after this many frames; beside background loads, whose pace the
	// frames do not set, only once this many seconds have passed too.
	static const int awaitFrames = 1000;
	static const int awaitSeconds = 60;

	ScriptedRun::ScriptedRun(std::vector<InputStep> steps, float step, int frameLimit, int endAfter, bool lockstep,
		std::string audioFile) :
		steps(std::move(steps)), step(step), frameLimit(frameLimit), endAfter(endAfter), lockstep(lockstep),
		audioFile(std::move(audioFile))
	{
		// The lockstep switches are global and only ever turned on here; nothing in this class
		// turns them off again.
		if (lockstep)
		{
			tovan::AsyncTextureLoader::setLockstep(true);
			tovanvideo::setLockstep(true);
		}
	}

	// Returning false ends the run. The engine's time delta is ignored, and the session always
	// advances by the fixed step.
	bool ScriptedRun::onUpdate(float)
	{
		// The main loop presents after each step: its first frame is on screen now, if an
		// earlier present (a loading screen) was not the first already.
		if (this->frame == 1)
		{
			reportFirstFrame();
			// endAfter 1 ends the run right after the first-frame report, and 2 right after the
			// first-scene report.
			if (this->endAfter == 1)
			{
				return false;
			}
		}
		// sceneShown comes from the previous call's session update, so this report lags the scene
		// by one call.
		if (this->sceneShown && !this->sceneReported)
		{
			report("first scene presented");
			this->sceneReported = true;
			if (this->endAfter == 2)
			{
				return false;
			}
		}
		if (this->frame >= this->frameLimit)
		{
			qlog::error(logTag, "The inputs did not close the window within " + qsprintf("%d", this->frameLimit) + " frames");
			this->limitHit = true;
			return false;
		}
		// held shifts every later step: a step of frame f is due once f + held <= frame. Example:
		// after an await held 5 frames, a step written for frame 10 plays when frame reaches 15.
		// Since steps are sorted, the loop stops at the first step not yet due.
		while (this->next < this->steps.size() && this->steps[this->next].frame + this->held <= this->frame)
		{
			const InputStep& due = this->steps[this->next];
			// An await is met when the scene shown after the last update has exactly the awaited
			// full name.
			if (due.action == "await" && !(this->sceneShown && Session::activeScene->getFullName() == qstr(due.words[0])))
			{
				// awaiting counts the frames spent on the current await, and the wall clock starts
				// on the first of them.
				if (this->awaiting++ == 0)
				{
					this->awaitingSince = std::chrono::steady_clock::now();
				}
				// In lockstep only the frame count matters. Otherwise both limits must pass: 1001
				// frames after only 40 seconds keeps waiting.
				if (this->awaiting > awaitFrames &&
					(this->lockstep || std::chrono::steady_clock::now() - this->awaitingSince > std::chrono::seconds(awaitSeconds)))
				{
					qstr within = qsprintf("%d", awaitFrames) + " frames" + (this->lockstep ? qstr() : " and " + qsprintf("%d", awaitSeconds) + " seconds");
					qlog::error(logTag, qsprintf("%d", this->frame) + ": '" + qstr(due.words[0]) + "' was not shown within " + within + "; the run ends");
					this->stepFailed = true;
					return false;
				}
				// The await stays at next and break holds every later step, even those of the same
				// frame.
				++this->held;
				break;
			}
			this->awaiting = 0;
			this->play(due);
			++this->next;
			// play sets stepFailed when a placed step cannot be located, which ends the run at
			// once.
			if (this->stepFailed)
			{
				return false;
			}
		}
		++this->frame;
		if (this->lockstep)
		{
			if (tovan::AsyncTextureLoader::isRunning())
			{
				// The wait for background loads is capped at loadWaitSeconds per frame.
				tovan::AsyncTextureLoader::waitForIdle(loadWaitSeconds);
			}
			if (theoraplayback::VideoManager* videos = tovanvideo::getManager())
			{
				videos->decodeAhead();
			}
		}
		// The session's own result is returned at the end, so the game can end the run too.
		bool more = Session::eventDelegate.onUpdate(this->step);
		// Counts as shown only with an active scene, a UI that is not loading, and no transition
		// or loading running.
		this->sceneShown = (Session::activeScene != nullptr && UI::instance != nullptr && !UI::instance->loading &&
			!Session::isTransitionOrLoadingActive());
		// Logs each change of the shown scene once, with its frame and the audio mark.
		if (this->sceneShown && Session::activeScene->getFullName() != qstr(this->shownScene))
		{
			this->shownScene = Session::activeScene->getFullName();
			qlog::write(logTag, qsprintf("%d", this->frame) + ": " + qstr(this->shownScene) + " shown" + qstr(this->audioMark()));
		}
		return more;
	}

	void ScriptedRun::reportFirstFrame()
	{
		// Static, so the report is printed once per process even across several ScriptedRun
		// objects.
		static bool reported = false;
		if (!reported)
		{
			reported = true;
			report("first frame presented");
			reportSharedObjects();
		}
	}

	void ScriptedRun::report(const char* moment)
	{
		// steady_clock readings are only comparable with other readings of the same clock, such as
		// another process reading it on the same machine.
		long long nanoseconds = (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(
			std::chrono::steady_clock::now().time_since_epoch()).count();
		printf("%s %lld\n", moment, nanoseconds);
		fflush(stdout);
	}

	void ScriptedRun::reportSharedObjects()
	{
		long long count = 0;
		// Returning 0 from the callback lets the iteration go through every loaded object.
		dl_iterate_phdr([](struct dl_phdr_info* info, size_t, void* objects) {
			// Named objects only: the program itself has no name.
			*(long long*)objects += (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0' ? 1 : 0);
			return 0;
		}, &count);
		printf("shared objects %lld\n", count);
		fflush(stdout);
	}

	void ScriptedRun::play(const InputStep& step)
	{
		qlog::write(logTag, qsprintf("%d", this->frame) + ": " + step.action + qstr(this->audioMark()));
		tovan::Win32_Window* window = dynamic_cast<tovan::Win32_Window*>(tovan::window);
		if (window == nullptr || window->getPlatformWindow() == nullptr)
		{
			qlog::error(logTag, "No window to play '" + step.action + "' into");
			return;
		}
		const kelmwin::Window& target = *window->getPlatformWindow();
		const std::vector<std::string>& w = step.words;
		// A missing word gives the fallback; a word that is no number gives 0 through atof.
		auto number = [&w](size_t i, float fallback) { return (i < w.size() ? (float)std::atof(w[i].c_str()) : fallback); };
		// Pointer and touch steps: where they go, and the word after the place.
		float x = 0.0f;
		float y = 0.0f;
		// rest is 2 after two window numbers and 1 after a one-word place. Example: "press
		// game:1,2 2" has the words ["game:1,2", "2"], so the button is read from index 1 and is
		// 2.
		size_t rest = step.restFrom();
		bool placed = (step.action == "move" || step.action == "press" || step.action == "release" || step.action == "click" ||
			step.action.compare(0, 6, "touch-") == 0);
		// A place that cannot be resolved skips the step entirely and ends the run.
		if (placed && !this->locate(step, x, y))
		{
			this->stepFailed = true;
			return;
		}
		bool delivered = true;
		if (step.action == "move")
		{
			delivered = kelmwin::injectMouseMotion(target, (int)x, (int)y);
		}
		else if (step.action == "press" || step.action == "release" || step.action == "click")
		{
			int button = (int)number(rest, 1);
			if (step.action != "release")
			{
				delivered = kelmwin::injectMouseButton(target, button, true, (int)x, (int)y);
			}
			if (step.action != "press")
			{
				// "&& delivered" keeps a failed press reported even when the release succeeds.
				delivered = kelmwin::injectMouseButton(target, button, false, (int)x, (int)y) && delivered;
			}
		}
		else if (step.action == "wheel")
		{
			delivered = kelmwin::injectWheel(target, (int)number(0, 0), (int)number(1, 0));
		}
		else if (step.action == "key" || step.action == "keydown" || step.action == "keyup")
		{
			// Several keys are a chord: pressed in order, released the other way round.
			if (step.action != "keyup")
			{
				for (const std::string& name : w)
				{
					// injectKey is called before the &&, so every key of a chord is still sent
					// after one fails.
					delivered = kelmwin::injectKey(target, name, true) && delivered;
				}
			}
			if (step.action != "keydown")
			{
				for (auto name = w.rbegin(); name != w.rend(); ++name)
				{
					delivered = kelmwin::injectKey(target, *name, false) && delivered;
				}
			}
		}
		else if (step.action == "text")
		{
			delivered = kelmwin::injectText(target, w[0]);
		}
		else if (step.action == "touch-down" || step.action == "touch-move" || step.action == "touch-up")
		{
			// Desktop window systems report no touches: the framework's own touch entry.
			tovan::MouseEventType type = (step.action == "touch-down" ? tovan::MouseEventType::DOWN :
				(step.action == "touch-up" ? tovan::MouseEventType::UP : tovan::MouseEventType::MOVE));
			// The touch index defaults to 0. This path never sets delivered, so it cannot report a
			// refusal.
			tovan::window->queueTouchEvent(type, x, y, (int)number(rest, 0));
		}
		else if (step.action == "focus")
		{
			// A missing word counts as 1, so the window gains focus.
			tovan::window->handleFocusChangeEvent(number(0, 1) != 0.0f);
		}
		else if (step.action == "profile")
		{
			try
			{
				Profile::change(Profile::create(w[0]));
			}
			catch (const quarn::exception& e)
			{
				// A profile that cannot be made logs the failure, and the run goes on.
				qlog::error(logTag, "Profile '" + qstr(w[0]) + "' not made current: " + e.getMessage());
			}
		}
		else if (step.action == "close")
		{
			delivered = kelmwin::injectClose(target);
		}
		else if (step.action == "screenshot")
		{
			// The result is not checked, because writeScreenshot logs its own failure.
			writeScreenshot(w[0]);
		}
		else if (step.action == "await")
		{
			// Met before it was played.
		}
		else if (step.action == "kill")
		{
			// SIGKILL cannot be caught, so the process ends without running destructors or
			// flushing buffers.
			raise(SIGKILL);
		}
		else if (step.action == "disk")
		{
			// The word was already checked by the parser, so the result is not checked here.
			setDiskState(w[0]);
		}
		else if (step.action == "remove-user-folder")
		{
			qdir::remove(Session::getUserFolder());
		}
		else
		{
			qlog::error(logTag, "No way to play '" + step.action + "'");
		}
		if (!delivered)
		{
			qlog::error(logTag, "The window system refused '" + step.action + "'");
		}
	}

	std::string ScriptedRun::audioMark() const
	{
		struct stat info;
		// Without an audio file, or when stat fails, the mark is empty.
		if (this->audioFile.empty() || stat(this->audioFile.c_str(), &info) != 0)
		{
			return std::string();
		}
		return ", audio output at " + std::to_string((long long)info.st_size) + " bytes";
	}

	bool ScriptedRun::locate(const InputStep& step, float& x, float& y)
	{
		if (step.place == InputStep::Place::Window)
		{
			// Both words exist here, because the parser requires two numbers for a step without a
			// one-word place.
			x = (float)std::atof(step.words[0].c_str());
			y = (float)std::atof(step.words[1].c_str());
			return true;
		}
		vekta::Vector2 point(step.x, step.y);
		if (step.place == InputStep::Place::Object)
		{
			qstr name(step.object);
			qstr datasetName;
			qstr objectName;
			// The full name "menu.start" gives the dataset "menu" and the object "start".
			name.split(".", datasetName, objectName);
			tovanui::Dataset* dataset = tovanui::datasets.tryGet(datasetName, nullptr);
			tovanui::Object* object = (dataset != nullptr ? dataset->findOwnObject(objectName) : nullptr);
			if (object == nullptr || !object->isDerivedVisible())
			{
				qlog::error(logTag, qsprintf("%d", this->frame) + ": '" + step.action + "' goes to '" + name + "', which " +
					(object == nullptr ? "does not exist" : "is hidden") + "; the run ends");
				return false;
			}
			vekta::Rectangle box = object->getBoundingRect();
			// The centre of the object's bounding rectangle, in game coordinates.
			point.set(box.x + box.width * 0.5f, box.y + box.height * 0.5f);
		}
		// The inverse of the window-to-game mapping the GUI applies to the pointer.
		vekta::Rectangle view = tovanui::getViewport();
		int width = tovan::window->getWidth();
		int height = tovan::window->getHeight();
		// This guard keeps the division below from dividing by zero and refuses a window with no
		// size.
		if (view.width <= 0.0f || view.height <= 0.0f || width <= 0 || height <= 0)
		{
			qlog::error(logTag, qsprintf("%d", this->frame) + ": '" + step.action + "' has no window to place a game point in");
			return false;
		}
		// Example: with a view of 0,0,1920,1080 and a 960 by 540 window, the game point 100,50
		// becomes pixel 50,25.
		x = std::floor((point.x + view.x) * (float)width / view.width);
		y = std::floor((point.y + view.y) * (float)height / view.height);
		return true;
	}
}
