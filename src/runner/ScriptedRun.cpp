#include "ScriptedRun.h"

#include <cstdio>
#include <cstdlib>

#include <kelmwin/InputInjection.h>
#include <quarn/qlog.h>
#include <tovan/InputTypes.h>
#include <tovan/Win32_Window.h>
#include <tovan/tovanMain.h>

#include "KelmTovanEventDelegate.h"
#include "Profile.h"
#include "Session.h"

namespace kelmrunner
{
	static const char* const logTag = "kelm_runner";

	ScriptedRun::ScriptedRun(std::vector<InputStep> steps, float step, int frameLimit, bool endAfterFirstFrame) :
		steps(std::move(steps)), step(step), frameLimit(frameLimit), endAfterFirstFrame(endAfterFirstFrame)
	{
	}

	bool ScriptedRun::onUpdate(float)
	{
		if (this->frame == 1)
		{
			// The main loop presents after each step: the first frame is on screen now.
			report("first frame presented");
			if (this->endAfterFirstFrame)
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
		while (this->next < this->steps.size() && this->steps[this->next].frame <= this->frame)
		{
			this->play(this->steps[this->next]);
			++this->next;
		}
		++this->frame;
		return Session::eventDelegate.onUpdate(this->step);
	}

	void ScriptedRun::report(const char* moment)
	{
		long long nanoseconds = (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(
			std::chrono::steady_clock::now().time_since_epoch()).count();
		printf("%s %lld\n", moment, nanoseconds);
		fflush(stdout);
	}

	void ScriptedRun::play(const InputStep& step)
	{
		qlog::write(logTag, qsprintf("%d", this->frame) + ": " + step.action);
		tovan::Win32_Window* window = dynamic_cast<tovan::Win32_Window*>(tovan::window);
		if (window == nullptr || window->getPlatformWindow() == nullptr)
		{
			qlog::error(logTag, "No window to play '" + step.action + "' into");
			return;
		}
		const kelmwin::Window& target = *window->getPlatformWindow();
		const std::vector<std::string>& w = step.words;
		auto number = [&w](size_t i, float fallback) { return (i < w.size() ? (float)std::atof(w[i].c_str()) : fallback); };
		bool delivered = true;
		if (step.action == "move")
		{
			delivered = kelmwin::injectMouseMotion(target, (int)number(0, 0), (int)number(1, 0));
		}
		else if (step.action == "press" || step.action == "release" || step.action == "click")
		{
			int button = (int)number(2, 1);
			if (step.action != "release")
			{
				delivered = kelmwin::injectMouseButton(target, button, true, (int)number(0, 0), (int)number(1, 0));
			}
			if (step.action != "press")
			{
				delivered = kelmwin::injectMouseButton(target, button, false, (int)number(0, 0), (int)number(1, 0)) && delivered;
			}
		}
		else if (step.action == "wheel")
		{
			delivered = kelmwin::injectWheel(target, (int)number(0, 0), (int)number(1, 0));
		}
		else if (step.action == "key" || step.action == "keydown" || step.action == "keyup")
		{
			if (step.action != "keyup")
			{
				delivered = kelmwin::injectKey(target, w[0], true);
			}
			if (step.action != "keydown")
			{
				delivered = kelmwin::injectKey(target, w[0], false) && delivered;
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
			tovan::window->queueTouchEvent(type, number(0, 0), number(1, 0), (int)number(2, 0));
		}
		else if (step.action == "focus")
		{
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
				qlog::error(logTag, "Profile '" + qstr(w[0]) + "' not made current: " + e.getMessage());
			}
		}
		else if (step.action == "close")
		{
			delivered = kelmwin::injectClose(target);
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
}
