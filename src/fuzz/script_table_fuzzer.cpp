// Turns bytes into sequences of script table calls on the test game: each call takes its
// arguments from a small pool (names, numbers, nil, tables, functions, live, destroyed and
// animator object tables), interleaved with event queue runs and updates. Errors are
// expected; a crash, a leak or an escaped exception is a fault. Other tables add their
// functions to the list below.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fenro/fenro.h>
#include <mirl/mirlMain.h>
#include <quarn/Resource.h>
#include <quarn/qlog.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>
#include <tovanui/tovanuiMain.h>

#include "../../lib/tovanui/fuzz/fuzz_support.h"
#include "Chapter.h"
#include "Profile.h"
#include "Scene.h"
#include "Session.h"
#include "TransitionManager.h"
#include "VariableDictionary.h"
#include "lua/LuaInterface.h"
#include "objects/EngineObjects.h"
#include "transitions/Immediate.h"
#include "ui/UI.h"

namespace
{
	class FuzzWindow : public tovan::Window
	{
	public:
		int getWidth() override { return 800; }
		int getHeight() override { return 600; }
		void* getNativeHandle() override { return nullptr; }
		void presentFrame() override { }
	};

	const char* const functions[] = {
		"object.getObject", "object.exists", "object.create", "object.clone", "object.destroy", "object.destroyChildren",
		"object.getProperty", "object.setProperty", "object.getProperties", "object.getBoundingRect", "object.getDerivedScale",
		"object.getDerivedAlpha", "object.moveX", "object.moveY", "object.move", "object.resizeX", "object.resizeY", "object.resize",
		"object.scaleX", "object.scaleY", "object.scale", "object.rotate", "object.fade", "object.isAnimated", "object.triggerEvent",
		"object.assignEvent", "object.children", "object.childrenObjects", "object.childrenAnimators", "object.isAncestor",
		"object.getChildUnderPoint", "object.getFocusedObject", "object.setFocus", "object.___index", "object.___serialize",
	};

	// Lua expressions; the live objects are made again before every input.
	const char* const pool[] = {
		"nil", "'box'", "'ui.root'", "'ui.kelm'", "'hall_sceneRootObject'", "'intro.box.inner'", "'nowhere.x'", "''",
		"0", "-1", "2", "255.9", "300", "1e300", "0/0", "-1/0", "100",
		"object.getObject('box')", "{ __name = 'intro.gone' }", "object.getObject('mover')", "{ __name = 5 }", "{}",
		"function(...) return 1 end", "function() object.destroy('box') end", "function() return 1, 2 end",
		"{ x = 1, w = 5, h = 5, alpha = 3 }", "{ custom_func = 'wave', periods = -1 }", "{ bogus = 1 }", "{ image = {} }",
		"'MoverX'", "'ImageBox'", "'EditBox'", "'Container'", "'Click'", "'FocusLost'", "true", "'x'", "'w'", "'visible'",
		"'derived_center_x'", "'derived_x'", "'parent'", "'color'", "'0xzz'", "'note(%s)'", "'box__retain'", "'kelm_x'",
	};

	const size_t functionCount = sizeof(functions) / sizeof(functions[0]);
	const size_t poolCount = sizeof(pool) / sizeof(pool[0]);

	std::vector<tovanui::BaseObject*> keptUiChildren;

	void start()
	{
		std::string folder = datasetfuzz::startProcess("kelm-script-table-fuzz");
		std::filesystem::copy(std::string(KELM_TEST_DATA) + "/scenes/game", folder, std::filesystem::copy_options::recursive);
		quarn::Resource::setCwd(folder);
		Session::cfg["title"] = "Kelm Fuzz";
		for (const char* name : { "active_scene", "prev_scene", "profile_name", "profile_dir" })
		{
			VariableDictionary::create(name, "", true);
		}
		static FuzzWindow window;
		tovan::window = &window;
		tovan::textureExtensions.push_back(".png");
		tovanui::init();
		mirl::init(mirl::NOAUDIO, nullptr, 0.01f, "");
		fenro::init();
		LuaInterface::init();
		LuaInterface::execute(LuaInterface::luaState, "function note() end function wave(name, t) return t end");

		UI* ui = new UI();
		Chapter* uiChapter = new Chapter("data/ui/ui.dts");
		uiChapter->load();
		uiChapter->resident = true;
		ui->dataset = uiChapter;
		ui->root = uiChapter->getObject<tovanui::Container>("root");
		KelmViewportObject* viewport = new KelmViewportObject("kelm");
		viewport->setSize(800.0f, 600.0f);
		uiChapter->registerObjects(viewport);
		ui->root->addChild(viewport);
		Session::viewport = viewport;
		KelmViewportObject::instance = viewport;
		ui->loading = false;
		// Kept here too: the map holding it is gone when the leak check runs at exit.
		static Transitions::Immediate immediate;
		Session::transitions[""] = &immediate;
		Session::profile = new DummyProfile();
		Session::switchScene("intro.hall", "", 0.0f, "");
		for (int i = 0; i < 3; ++i)
		{
			tovanui::update(0.1f);
			Session::update(0.1f);
		}
		if (Session::activeScene == nullptr)
		{
			abort();
		}
		for (tovanui::BaseObject* child : ui->root->getChildren())
		{
			keptUiChildren.push_back(child);
		}
	}

	// Takes away what an input made, so inputs do not pile objects up.
	void cleanUp()
	{
		Session::activeScene->getRootObject()->destroyChildren();
		tovanui::Object* uiRoot = UI::instance->getRootObject();
		for (tovanui::BaseObject* child : uiRoot->getChildren())
		{
			bool kept = false;
			for (tovanui::BaseObject* old : keptUiChildren)
			{
				kept = kept || (old == child);
			}
			if (!kept)
			{
				child->getDataset()->destroyObjects(child);
			}
		}
		for (tovanui::BaseObject* child : Session::viewport->getChildren())
		{
			if (child != Session::activeScene->getRootObject())
			{
				child->getDataset()->destroyObjects(child);
			}
		}
	}

	void runCode(const std::string& code)
	{
		try
		{
			LuaInterface::execute(LuaInterface::luaState, code);
		}
		catch (const quarn::exception&)
		{
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static bool started = false;
	if (!started)
	{
		start();
		started = true;
	}
	runCode("object.create('ImageBox', 'box', nil, { w = 50, h = 40 }) object.create('ImageBox', 'box.inner', 'box', { w = 5, h = 5 }) "
		"object.create('MoverX', 'mover', 'box', { periods = -1 })");
	size_t at = 0;
	for (int step = 0; step < 32 && at < size; ++step)
	{
		uint8_t op = data[at++];
		if (op >= 250)
		{
			try
			{
				if (op == 250)
				{
					tovanui::processEvents();
				}
				else
				{
					tovanui::update(0.05f * (op - 250));
				}
			}
			catch (const quarn::exception&)
			{
			}
			continue;
		}
		std::string call = "pcall(" + std::string(functions[op % functionCount]);
		int count = (at < size ? data[at++] % 6 : 0);
		for (int i = 0; i < count && at < size; ++i)
		{
			call += ", " + std::string(pool[data[at++] % poolCount]);
		}
		runCode(call + ")");
	}
	cleanUp();
	return 0;
}
