#pragma once
// Fixture of the particle GUI tests: both particle libraries and the GUI library started over
// a recording render system, with game data in a fresh folder of the test's own.

#include <tovanparticle/tovanparticle.h>
#include <tovanui/tovanui.h>
#include <tovanuiparticle/tovanuiparticle.h>

#include "particle_test_support.h"
#include "support.h"

class ParticleGuiTest : public particletest::ParticleTest
{
protected:
	TestWindow window;
	tovanui::Dataset* dataset = nullptr;

	void SetUp() override
	{
		particletest::ParticleTest::SetUp();
		tovan::window = &this->window;
		tovanui::init();
		tovanuiparticle::init();
	}

	void TearDown() override
	{
		tovanuiparticle::destroy();
		tovanui::destroy();
		tovan::window = nullptr;
		particletest::ParticleTest::TearDown();
	}

	// Writes and loads the dataset "data/ui/ui.dts" of the objects (inside a root container).
	void loadDataset(const std::string& objects)
	{
		this->writeFile("data/ui/ui.dts", "<Dataset><Object type='Container' name='root' rect='0,0,400,300' center='0,0'>" + objects +
			"</Object></Dataset>");
		this->dataset = new tovanui::Dataset("data/ui/ui.dts", "ui");
		this->dataset->load();
	}

	template <class T> T* object(const char* name) { return dynamic_cast<T*>(this->dataset->getObject(name)); }
};
