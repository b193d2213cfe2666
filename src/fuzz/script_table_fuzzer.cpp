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

#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <fenrottf/fenrottf.h>
#include <mirl/mirlMain.h>
#include <quarn/Resource.h>
#include <quarn/qlog.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>
#include <tovanui/tovanuiMain.h>

#include "../../lib/tovanui/fuzz/fuzz_support.h"
#include "../../lib/tovan/testsupport/PlainWindow.h"
#include "Chapter.h"
#include "DialogManager.h"
#include "Profile.h"
#include "Scene.h"
#include "Session.h"
#include "TransitionManager.h"
#include "VariableDictionary.h"
#include "lua/LuaInterface.h"
#include "objects/EngineObjects.h"
#include "transitions/Fade.h"
#include "transitions/Immediate.h"
#include "ui/UI.h"
#include "../tests/interface_stage.h"

namespace
{
	// Each entry is pasted as source text as the first argument of pcall, so it must be a Lua
	// expression that names a function.
	const char* const functions[] = {
		"object.getObject", "object.exists", "object.create", "object.clone", "object.destroy", "object.destroyChildren",
		"object.getProperty", "object.setProperty", "object.getProperties", "object.getBoundingRect", "object.getDerivedScale",
		"object.getDerivedAlpha", "object.moveX", "object.moveY", "object.move", "object.resizeX", "object.resizeY", "object.resize",
		"object.scaleX", "object.scaleY", "object.scale", "object.rotate", "object.fade", "object.isAnimated", "object.triggerEvent",
		"object.assignEvent", "object.children", "object.childrenObjects", "object.childrenAnimators", "object.isAncestor",
		"object.getChildUnderPoint", "object.getFocusedObject", "object.setFocus", "object.___index", "object.___serialize",
		// The sound table and the video and particle methods.
		"sound.getDuration", "sound.play", "sound.stop", "sound.isPlaying", "sound.exists", "sound.setMasterVolume",
		"sound.getMasterVolume", "sound.setCategoryVolume", "sound.getCategoryVolume", "sound.isEnabled", "sound.suspend",
		"sound.resume", "sound.isSuspended", "sound.addBackgroundSound", "sound.removeBackgroundSound", "sound.getBackgroundSounds",
		"object.VideoObject.play", "object.VideoObject.pause", "object.VideoObject.stop", "object.Particle.reset",
		"object.ParticleSystem.reset",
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
		// Sounds: names with and without a chapter, categories, a name that would be code.
		"'click'", "'intro.click'", "'master'", "'fx'", "'x\") note(\"'",
	};

	// Counts come from the array sizes, so adding a name needs no other change; together the three
	// function counts set the modulus that turns an op byte into a call.
	const size_t functionCount = sizeof(functions) / sizeof(functions[0]);
	const size_t poolCount = sizeof(pool) / sizeof(pool[0]);

	// ---- The image, font and text tables, the string helpers, util, zvec2 and zspline ----
	// Their calls take arguments from their own pool. The metamethods are reached the way a
	// hostile script reaches them, through the debug library, with any value as receiver.
	const char* const valueFunctions[] = {
		"image.getProperty", "image.setProperty", "image.createTexture", "image.exists", "image.textureExists", "image.create",
		"image.destroy", "image.destroyTexture", "image.preload",
		"font.getTextHeight", "font.getTextWidth", "font.create", "font.exists", "font.destroy", "font.setBorderOffset",
		"font.setShadowOffset", "font.setUseIdeographWords", "font.getDefaultFont", "font.setDefaultFont",
		"text.exists", "text.getText", "text.table",
		"string.starts_with", "string.ends_with", "string.contains", "string.replace", "string.trim", "string.ltrim", "string.rtrim",
		"string.split_string", "string.utf8_size", "string.utf8_substr",
		"util.rand", "util.irand", "util.clamp", "util.floatEquals", "util.include", "util.transformPoint",
		"debug.registerItem", "debug.registerVar",
		"zvec2.new", "zvec2", "zvec2.length", "zvec2.squaredLength", "zvec2.set", "zvec2.isInCircle", "zvec2.angle", "zvec2.rotate",
		"zvec2.rotated", "zvec2.normalize", "zvec2.normalized", "zvec2.dot",
		"debug.getmetatable(zvec2.new(1, 2)).__index", "debug.getmetatable(zvec2.new(1, 2)).__newindex",
		"debug.getmetatable(zvec2.new(1, 2)).__add", "debug.getmetatable(zvec2.new(1, 2)).__sub",
		"debug.getmetatable(zvec2.new(1, 2)).__mul", "debug.getmetatable(zvec2.new(1, 2)).__div",
		"debug.getmetatable(zvec2.new(1, 2)).__eq", "debug.getmetatable(zvec2.new(1, 2)).__tostring",
		"zspline.new", "zspline", "zspline.length", "zspline.numPoints", "zspline.calcPosition", "zspline.calcNormal", "zspline.calcTangent",
		"debug.getmetatable(zspline.new()).__gc", "debug.getmetatable(zspline.new()).__tostring",
	};

	// Arguments for valueFunctions: dataset, image and texture names, paths, font specifications,
	// odd byte strings, extreme numbers, vectors, splines and userdata.
	const char* const valuePool[] = {
		"nil", "''", "'intro'", "'ui'", "'nowhere'", "'hall'", "'null'", "'intro.hall'", "'ui.null'", "'0x00FF00'", "'made'", "'panel'",
		"'data/chapters/intro/hall.png'", "'hall.png'", "'/tmp'", "'../../../etc/passwd'", "'C:\\x.png'", "'references'",
		"'rotated'", "'color'", "'x'", "'rect'", "{ { image = 'hall', x = 0, y = 0, w = 1, h = 1 } }",
		"{ { image = 'panel', x = 0, y = 0, w = 1, h = 1 } }", "{ 'hall' }", "{ dataset = 'intro', name = 'made', texture = 'hall', w = 4, h = 4 }",
		"{ dataset = 'intro', name = 'panel', type = 'CompositeImage', w = 4, h = 4, references = { { image = 'made', x = 0, y = 0, w = 1, h = 1 } } }",
		"{ dataset = 'intro', name = 'tile', type = 'TileImage', texture = 'hall', rotated = true, [1] = 2 }",
		"{ dataset = 'intro', name = 'odd', type = 'Sprite', texture = 'hall' }", "{ dataset = 'ui', type = 'CompositeImage' }",
		"'DejaVuSans.ttf'", "'body'", "'body:1.5'", "'body:-1e30'", "'{%s}greeting'", "'{%d}x'", "'intro.greeting'", "'a.b.c'",
		"'data/lib/00_setup.lua'", "' a b '", "'\xE2\x82'", "'\xE2\x82\xAC\xE2'", "'.'",
		"0", "-1", "1", "3", "7", "0.5", "1e300", "-1e300", "0/0", "1/0", "true", "false", "{}", "function() return 1 end",
		"zvec2.new(1, 2)", "zvec2.new(0, 0)", "zspline.new({ zvec2.new(0, 0), zvec2.new(5, 5) })",
		"zspline.new({ zvec2.new(0, 0), zvec2.new(1, 1), zvec2.new(2, 0) }, zvec2.new(1, 0), zvec2.new(0, 1))", "zspline.new()",
		"io.stdout", "newproxy(true)", "object.getObject('box')",
	};

	// Each block is paired with its own pool size when arguments are chosen.
	const size_t valueFunctionCount = sizeof(valueFunctions) / sizeof(valueFunctions[0]);
	const size_t valuePoolCount = sizeof(valuePool) / sizeof(valuePool[0]);

	// Prepares the font table by starting the TrueType module and copying a system font into the
	// game folder's data/ui/fonts, under the file name the pool uses.
	void startValueTables(const std::string& folder)
	{
		fenrottf::init();
		std::filesystem::create_directories(folder + "/data/ui/fonts");
		std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folder + "/data/ui/fonts/DejaVuSans.ttf");
	}

	// Fonts and the images and textures of the pool's names go after each input, so that
	// inputs do not pile them up.
	void cleanUpValueTables()
	{
		// All fonts are dropped and the border and shadow offsets the font calls can set go back
		// to zero, so one input's settings do not carry into the next.
		fenro::renderer->destroyAllFonts();
		fenro::renderer->setBorderOffset(0.0f);
		fenro::renderer->setShadowOffset(vekta::Vector2(0.0f, 0.0f));
		try
		{
			// Images are removed in Lua with one pcall per name, so a name the input never made is
			// no error; collectgarbage then runs finalizers, such as the spline __gc, for values
			// the input left behind.
			LuaInterface::execute(LuaInterface::luaState, "for _, name in ipairs({ 'panel', 'made', 'tile', '0x00FF00' }) do "
				"pcall(image.destroy, 'intro', name) end pcall(image.destroyTexture, 'intro', 'data/chapters/intro/hall.png') collectgarbage()");
		}
		catch (const quarn::exception&)
		{
		}
	}

	// ---- The scene, kelm, dialog, inventory, ui, vars, cfg, sys and profile tables ----
	// Left out: whatever opens windows or processes, switches to full screen, ends the
	// program, or writes outside the fuzzer's folder or removes profiles (kelm.endProgram,
	// sys.openUrl, sys.messageBox, sys.setFullscreen, sys.initLuaSocket, cfg.save,
	// profile.remove).
	const char* const scriptApiFunctions[] = {
		"scene.reset", "scene.switch", "scene.focusPoint", "scene.zoomOut", "scene.lock", "scene.isLocked",
		"scene.isTransitionActive", "scene.unlock", "scene.setBackground", "scene.ActionMap", "scene.getName",
		"scene.getFullName", "scene.getChapterName", "scene.getActionMapColorAt", "scene.addDelayedCall", "scene.delayedCall",
		"scene._queued_reset", "scene._queued_switchScene",
		"kelm.log", "kelm.getCursorPos", "kelm.isPaused", "kelm.pause", "kelm.unpause", "kelm.getLocalization",
		"kelm.setLocalization", "kelm.isDebugModeEnabled", "kelm.isDeveloperModeEnabled", "kelm.showLoadingScreen",
		"kelm.updateLoadingScreen", "kelm.delayedCall",
		"dialog.reply", "dialog.sequence", "dialog.start", "dialog.stop", "dialog.isActive", "dialog.getNumReplies",
		"dialog.skipSequence", "dialog.skip", "dialog.chooseReply",
		"inventory.isItemValid", "inventory.hasItem", "inventory.addItem", "inventory.removeItem", "inventory.getItemCount",
		"inventory.clear",
		"ui.getUIIdiom", "ui.selectItem", "ui.getSelectedItem", "ui.messageBox", "ui.isMessageBoxActive",
		"ui.getActiveMessageBoxType", "ui.getNumQueuedMessageBoxTypes", "ui.cancelActiveMessageBox",
		"ui.clearQueuedMessageBoxes", "ui.getCursorPos", "ui.setCursorPos", "ui.isPointerPressed",
		"vars.table", "vars.create", "vars.set", "vars.exists", "vars.revertToProfile", "vars.___index", "vars.___newindex",
		"cfg.load", "cfg.rawset", "cfg._index", "cfg._newindex", "cfg._serialize",
		"sys.listdir", "sys.resourceExists", "sys.setTextureExtensions", "sys.getTextureExtensions",
		"sys.setTextureIdleUnloadTime", "sys.isFullscreen", "sys.cleanMemory", "sys.isWindowFocused", "sys.readFile",
		"profile.getAchievementProgress", "profile.setAchievementProgress", "profile.updateAchievementProgress",
		"profile.unlockAchievement", "profile.create", "profile.change", "profile.load", "profile.list", "profile.save",
		"profile.sync", "profile.loadDiff", "profile.reset", "profile.getName", "profile.getNumUnlockedAchievements",
		"profile.clearAchievements", "profile.isAchievementUnlocked", "profile.authenticateToAchievementService",
		"profile.isLoggedInToAchievementService", "profile.showNativeAchievementsUI", "profile.getAchievementServiceName",
	};
	// Arguments for scriptApiFunctions: scene, dialog and item names, paths, strings with quotes
	// and backslashes that would break code built by pasting them, option tables with wrongly
	// typed fields, and callbacks that switch scenes or stop the dialog.
	const char* const scriptApiPool[] = {
		"'cellar'", "'forest.glade'", "'intro.hall'", "'hall'", "'ui.root'", "'talk'", "'hostile'", "'sword'", "'a b'",
		"'items'", "'title'", "'sys:x'", "'debug_mode'", "'fade'", "'none'", "'..'", "'/'", "'data'", "'cfg/achievements.cfg'",
		"'0x000000'", "'png'", "'.png'", "'found'", "\"it's \\\\ ]] \\n\"", "'1e3'", "-0.01", "1e9", "1.5", "'2'", "0.5", "1",
		"{ scene = 'cellar', time = 0, effect = '' }", "{ scene = \"intro.x') note('\", time = 'soon', effect = 1 }",
		"{ scene = 'forest.glade', time = 1e300, effect = 'fade' }",
		"{ parent = 'box', x = 5, y = '7', w = 1e9, zorder = 1e40, environment = 'intro.hall' }", "{ parent = 'mover' }",
		"{ 'A:line', 'note(1)', function() end, 5 }", "{ text = 'hi', ok_button = 'note(1)', priority = 'x' }",
		"{ text = function() end, yes_button = 'scene.reset()' }", "function() scene.switch('cellar') end",
		"function() dialog.stop() end", "'dialog.stop()'", "nil", "''", "0", "-1", "0/0", "1/0", "true", "{}", "'box'",
		"function(...) return 1 end", "object.getObject('box')",
	};

	const size_t scriptApiFunctionCount = sizeof(scriptApiFunctions) / sizeof(scriptApiFunctions[0]);
	const size_t scriptApiPoolCount = sizeof(scriptApiPool) / sizeof(scriptApiPool[0]);

	// Writes the dialogs the dialog calls name into the game's copy; profiles and settings go
	// to the fuzzer's folder and the log stays off the disk.
	void startScriptApiTables(const std::string& folder)
	{
		// Both variables point under the fuzzer's folder, so home-relative paths resolve there.
		setenv("XDG_DATA_HOME", (folder + "/home").c_str(), 1);
		setenv("HOME", (folder + "/home").c_str(), 1);
		Session::logFileSet = true;
		// talk.dlg branches on a global: its first run offers two replies, and later runs play a
		// sequence mixing lines, code, a function and a quoted string; hostile.dlg puts a table
		// into a sequence.
		datasetfuzz::writeFile(folder, "data/chapters/intro/dialogs/talk.dlg",
			"function main() if not asked then asked = true dialog.reply('Who?', 'dialog.sequence{ \\'A:me\\' }') "
			"dialog.reply('Bye', 'dialog.stop()') else dialog.sequence{ 'A:hi', 'note(1)', function() end, 'B:it\\'s \\\\ ]]' } end end");
		datasetfuzz::writeFile(folder, "data/chapters/intro/dialogs/hostile.dlg", "function main() dialog.sequence{ 'A:x', {} } end");
		// Creates the 'items' dictionary, a name that also appears in the pool.
		VariableDictionary::create("items", "", true);
	}

	// Puts back the session state these calls change: the queue, the dialog, the boxes, the
	// lock, the pause, the texture extensions and the scene.
	void cleanUpScriptApiTables()
	{
		// Dropping the queued calls first keeps a later Session::update from running calls an
		// input left behind.
		Session::queuedCalls.clear();
		DialogManager::stop();
		UI::instance->clearQueuedMessageBoxes();
		Session::sceneLocked = false;
		Session::paused = false;
		Session::activeTransition = nullptr;
		UI::instance->loading = false;
		// Undoes any cfg write that turned debug mode on.
		Session::cfg["debug_mode"] = "0";
		// Resets the list only when it differs from the single '.png' entry set in start().
		if (tovan::textureExtensions.size() != 1 || tovan::textureExtensions[0] != ".png")
		{
			Session::setTextureExtensions(".png");
		}
		// Up to three attempts to get back to intro.hall, since a switch may throw; after each one
		// the loading step is run with a 10-second step, and the transition and loading flag are
		// cleared by hand.
		for (int i = 0; i < 3 && Session::getActiveChapterName() + "." + Session::getActiveSceneName() != "intro.hall"; ++i)
		{
			try
			{
				Session::switchScene("intro.hall", "", 0.0f, "");
				UI::instance->updateInGameLoading(10.0f);
				Session::activeTransition = nullptr;
				UI::instance->loading = false;
			}
			catch (const quarn::exception&)
			{
			}
		}
		// Aborts when no scene with a root is left, because cleanUp then calls getRootObject on
		// the active scene.
		if (Session::activeScene == nullptr || Session::activeScene->getRootObject() == nullptr)
		{
			abort();
		}
	}


	// Children of the UI root present at the end of start(); cleanUp destroys every other child of
	// the root.
	std::vector<tovanui::BaseObject*> keptUiChildren;

	// Runs once per process: it copies the test game into a new folder, makes it the resource
	// root, creates the session variables, and then starts the window, UI, audio, renderer, the
	// per-table setup and Lua, in that order.
	void start()
	{
		std::string folder = datasetfuzz::startProcess("kelm-script-table-fuzz");
		std::filesystem::copy(std::string(KELM_TEST_DATA) + "/scenes/game", folder, std::filesystem::copy_options::recursive);
		// Relative resource paths now resolve against the copy.
		quarn::Resource::setCwd(folder);
		Session::cfg["title"] = "Kelm Fuzz";
		for (const char* name : { "active_scene", "prev_scene", "profile_name", "profile_dir" })
		{
			VariableDictionary::create(name, "", true);
		}
		// The window is static, so it outlives start() and tovan::window stays valid.
		static kelmtest::PlainWindow window;
		tovan::window = &window;
		tovan::textureExtensions.push_back(".png");
		tovanui::init();
		// Audio starts with NOAUDIO, so the sound calls run without a device.
		mirl::init(mirl::NOAUDIO, nullptr, 0.01f, "");
		fenro::init();
		startValueTables(folder);
		startScriptApiTables(folder);
		LuaInterface::init();
		// note is defined as a no-op and wave returns its second argument; both are named by pool
		// strings.
		LuaInterface::execute(LuaInterface::luaState, "function note() end function wave(name, t) return t end");

		UI* ui = new UI();
		gamestage::loadInterface(ui);
		ui->loading = false;
		// Kept here too: the map holding it is gone when the leak check runs at exit.
		static Transitions::Immediate immediate;
		static Transitions::Immediate none;
		static Transitions::Fade fade;
		// Both '' and 'none' map to an Immediate transition, and 'fade' maps to Fade.
		Session::transitions[""] = &immediate;
		Session::transitions["none"] = &none;
		Session::transitions["fade"] = &fade;
		Session::profile = new DummyProfile();
		Session::switchScene("intro.hall", "", 0.0f, "");
		// Three 0.1-second steps of the UI and the session let the switch to intro.hall take
		// effect before activeScene is checked.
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
		// Session state is restored first, which may switch scenes, so the scene root emptied next
		// is the restored one.
		cleanUpScriptApiTables();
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
				// Each added child is destroyed through its own dataset.
				child->getDataset()->destroyObjects(child);
			}
		}
		// Anything an input placed under the viewport beside the active scene's root is removed.
		for (tovanui::BaseObject* child : Session::viewport->getChildren())
		{
			if (child != Session::activeScene->getRootObject())
			{
				child->getDataset()->destroyObjects(child);
			}
		}
		// Chapters an input switched to stay registered, unloaded, as the engine keeps them;
		// only the registry would hold them at exit, so they go here.
		for (const auto& entry : tovanui::getDatasets())
		{
			Chapter* chapter = dynamic_cast<Chapter*>(entry.second);
			// Only chapters that are neither loaded nor resident are deleted, so the active
			// chapter is kept.
			if (chapter != nullptr && !chapter->isLoaded() && !chapter->resident)
			{
				delete chapter;
			}
		}
	}

	// Errors that surface as quarn::exception are expected and swallowed; any other exception
	// escapes and ends the run as a fault.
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
	// Each input starts with box, box.inner inside it, and a MoverX named mover under box with
	// periods -1, which are the objects the pools refer to.
	runCode("object.create('ImageBox', 'box', nil, { w = 50, h = 40 }) object.create('ImageBox', 'box.inner', 'box', { w = 5, h = 5 }) "
		"object.create('MoverX', 'mover', 'box', { periods = -1 })");
	// Input layout: an op byte; for calls, a count byte (0 to 5 arguments, mod 6) and then one
	// byte per argument choosing a pool entry. At most 32 ops are read, and a cut-off tail only
	// shortens the last call.
	size_t at = 0;
	for (int step = 0; step < 32 && at < size; ++step)
	{
		uint8_t op = data[at++];
		// Ops 250 to 255 advance time instead of calling: 250 processes events, 255 steps the
		// session and in-game loading, and 251 to 254 update the UI by 0.05 to 0.2 seconds.
		if (op >= 250)
		{
			try
			{
				// Stepping can throw as well; that is swallowed like a failed call.
				if (op == 250)
				{
					tovanui::processEvents();
				}
				else if (op == 255)
				{
					// The session's step runs the queued calls and the dialog.
					Session::update(0.1f);
					UI::instance->updateInGameLoading(0.1f);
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
		// Each block of functions takes its arguments from its own pool.
		const struct
		{
			const char* const* functions;
			size_t functionCount;
			const char* const* pool;
			size_t poolCount;
		} blocks[] = {
			{ functions, functionCount, pool, poolCount },
			{ valueFunctions, valueFunctionCount, valuePool, valuePoolCount },
			{ scriptApiFunctions, scriptApiFunctionCount, scriptApiPool, scriptApiPoolCount },
		};
		// The op here is below 250, and the modulus folds it onto the three function lists laid
		// end to end; for example, op equal to functionCount + 3 picks valueFunctions[3].
		size_t pick = op % (functionCount + valueFunctionCount + scriptApiFunctionCount);
		size_t b = 0;
		// Subtracts each block's size until pick falls inside one, leaving b as the block and pick
		// as the index within it.
		while (pick >= blocks[b].functionCount)
		{
			pick -= blocks[b++].functionCount;
		}
		// pcall turns an error raised by the called function into a return value, so the call
		// itself does not raise.
		std::string call = "pcall(" + std::string(blocks[b].functions[pick]);
		// A missing count byte means a call with no arguments.
		int count = (at < size ? data[at++] % 6 : 0);
		for (int i = 0; i < count && at < size; ++i)
		{
			uint8_t choice = data[at++];
			// The choice byte is reduced modulo the block's own pool size, so arguments always
			// come from the matching pool.
			call += ", " + std::string(blocks[b].pool[choice % blocks[b].poolCount]);
		}
		runCode(call + ")");
	}
	// Both clean-ups run after every input, even one that made no calls.
	cleanUp();
	cleanUpValueTables();
	return 0;
}
