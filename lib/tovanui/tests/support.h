#pragma once
// Fixtures of the GUI tests: a window with a settable size, a log listener, objects that
// record their notifications, a concrete animator, and a library started for each test.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <quarn/qlog.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/tovanui.h>

#include "LogCapture.h"
#include "PlainWindow.h"

class TestWindow : public kelmtest::PlainWindow
{
public:
	TestWindow()
	{
		this->width = 1024;
		this->height = 768;
	}

	void hideVirtualKeyboard() override { ++this->keyboardHides; }

	int keyboardHides = 0;
};

// Collects the lines the library logs (its own tag only, debug lines too) while it lives.
class LogListener : public kelmtest::LogCapture
{
public:
	LogListener() : kelmtest::LogCapture(Options{ "tovanui", false, true }) { }
};

// An object that writes every immediate notification it receives as "<name>:<type>".
class RecordingObject : public tovanui::Object
{
public:
	RecordingObject(const qstr& name, std::vector<std::string>* journal) : tovanui::Object(name), journal(journal) { }

	void notifyEvent(const qstr& type, tovanui::EventArgs* args) override
	{
		this->journal->push_back(this->name + ":" + type + (type == "AttachedToObject" || type == "DetachedFromObject" ?
			qstr(this->parent != nullptr ? " parent set" : " no parent") : qstr("")));
		tovanui::Object::notifyEvent(type, args);
	}

	std::vector<std::string>* journal;
};

// An animator that drives nothing; its clock is set by the tests.
class TestAnimator : public tovanui::Animator
{
public:
	TestAnimator(const qstr& name) : tovanui::Animator(name) { }

	TestAnimator* clone() override { return new TestAnimator(*this); }
	float getObjectValue() override { return 0.0f; }
	void setObjectValue(float) override { }
	void update(float timeDelta) override { ++this->updates; this->timer += timeDelta; }

	tovanui::Object* getParentObject() const { return this->parent; }
	int updates = 0;
};

// The library started over a test window, stopped again after the test.
class GuiTest : public ::testing::Test
{
protected:
	TestWindow window;

	void SetUp() override
	{
		tovan::window = &this->window;
		tovanui::init();
		tovanui::setCursorPosition(vekta::Vector2(0.0f, 0.0f));
	}

	void TearDown() override
	{
		tovanui::destroy();
		tovan::window = nullptr;
	}
};

// Records the events a callback receives as text, in the order they run.
inline std::vector<std::string>& eventJournal()
{
	static std::vector<std::string> journal;
	return journal;
}
