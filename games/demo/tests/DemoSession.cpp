/*
 * Runs the demo game inside the test process and acts on it as a player would. The constructor
 * copies the built game into a test folder, start brings the engine up over that copy, and stop
 * takes it down in reverse order. Input is queued on the window and then carried through by frames
 * stepped by hand. Region helpers read a scene's action map to find where to point, and object
 * helpers ask the running Lua state for bounds and values. All of it works on the engine's static
 * state (Session, UI::instance, tovan::window), so start must come before any input.
 */
#include "DemoSession.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <quarn/Resource.h>
#include <tovan/Image.h>
#include <tovan/RenderSystem.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <gtest/gtest.h>

#include "ActionMap.h"
#include "KelmTovanEventDelegate.h"
#include "Scene.h"
#include "Session.h"
#include "TestFiles.h"
#include "VariableDictionary.h"
#include "XServer.h"
#include "lua/LuaInterface.h"
#include "startup_session.h"
#include "ui/UI.h"

namespace fs = std::filesystem;

namespace demotest
{
	namespace
	{
		// The window opens on an X server of the program's own, started before the video is:
		// on a shared one, other tests' windows take the focus and move the pointer over it
		// between the steps of a test. The server stays until the program ends, as the video does.
		void useOwnDisplay(const std::string& folder)
		{
			// Static, so the server is made once per program; every later session returns here and
			// reuses the same display.
			static std::unique_ptr<kelmtest::XServer> server;
			if (server != nullptr)
			{
				return;
			}
			server.reset(new kelmtest::XServer());
			std::string error;
			if (!server->start(folder, 1280, 1024, error))
			{
				ADD_FAILURE() << error;
				return;
			}
			// Unsetting WAYLAND_DISPLAY leaves this X server as the only display the environment
			// names.
			setenv("DISPLAY", server->display().c_str(), 1);
			unsetenv("WAYLAND_DISPLAY");
		}
	}

	std::string builtGame()
	{
		return KELM_DEMO_GAME;
	}

	std::string problemLines(const std::vector<std::string>& lines)
	{
		std::string out;
		for (const std::string& line : lines)
		{
			// "rror" also catches lower-case and capitalised forms such as "Lua error" or
			// "Error:", which the upper-case checks miss.
			if (line.find("WARNING") != std::string::npos || line.find("ERROR") != std::string::npos ||
				line.find("rror") != std::string::npos)
			{
				out += line + "\n";
			}
		}
		return out;
	}

	std::vector<Region> regionsOf(const std::string& ampFile)
	{
		std::vector<Region> out;
		ActionMap map(ampFile);
		map.load();
		for (const ActionMap::Region& region : map.getRegions())
		{
			// The stored colour has its RGB in the top 24 bits, so shifting off the low byte gives
			// 0xRRGGBB, e.g. 0x00FF00FF becomes 0x00FF00.
			out.push_back(Region{ region.color >> 8, region.centerX, region.centerY });
		}
		return out;
	}

	bool regionCentreOf(const std::string& scene, uint32_t rgb, int& x, int& y)
	{
		size_t dot = scene.find('.');
		// "chapter.scene" becomes "data/chapters/chapter/action_maps/scene.amp"; with no dot, find
		// gives npos, npos + 1 wraps to 0, and both halves are the whole name.
		std::string amp = "data/chapters/" + scene.substr(0, dot) + "/action_maps/" + scene.substr(dot + 1) + ".amp";
		for (const Region& region : regionsOf(amp))
		{
			if (region.rgb == rgb)
			{
				x = region.x;
				y = region.y;
				return true;
			}
		}
		return false;
	}

	std::pair<int, int> hotspotCentre(const std::string& scene, uint32_t rgb)
	{
		// regionsOf reads relative to the resource folder, so it is pointed at the built game for
		// the lookup and put back afterwards; on a miss the pair keeps (-1, -1).
		qstr oldCwd = quarn::Resource::getCwd();
		quarn::Resource::setCwd(builtGame());
		std::pair<int, int> centre(-1, -1);
		regionCentreOf(scene, rgb, centre.first, centre.second);
		quarn::Resource::setCwd(oldCwd);
		return centre;
	}

	DemoSession::DemoSession(const std::string& folder) : game(folder + "/game"), folder(folder)
	{
		if (!fs::exists(this->game))
		{
			fs::create_directories(this->game);
			fs::copy(builtGame(), this->game, fs::copy_options::recursive);
		}
	}

	DemoSession::~DemoSession()
	{
		if (this->running)
		{
			this->stop();
		}
	}

	void DemoSession::start()
	{
		useOwnDisplay(this->folder + "/display");
		this->oldCwd = startupgame::enter(this->game);
		// The user folder beside the game, kept from one start to the next.
		setenv("XDG_DATA_HOME", (this->folder + "/home").c_str(), 1);
		// Variables and input-mode fields are static, so they are reset here or values from an
		// earlier session in the same process would carry over.
		VariableDictionary::system() = VariableDictionary();
		Session::loadConfig(false);
		Session::eventDelegate.inputModeTimer = 1.0f;
		Session::eventDelegate.deferredInputMode = "";
		Session::init();
		this->running = true;
	}

	void DemoSession::stop()
	{
		// The reverse of start: quit, engine teardown, then the working folder restored.
		Session::eventDelegate.onQuit(true);
		Session::destroy();
		startupgame::leave(this->oldCwd);
		this->running = false;
	}

	void DemoSession::frames(int count)
	{
		// Each step advances the game by 0.1 s; the loop ends early once the window is gone.
		for (int i = 0; i < count && tovan::window != nullptr; ++i)
		{
			tovan::window->checkEvents();
			Session::eventDelegate.onUpdate(0.1f);
			tovan::renderSystem->presentFrame();
		}
	}

	std::string DemoSession::activeScene() const
	{
		return Session::activeScene != nullptr ? std::string(Session::activeScene->getFullName()) : std::string();
	}

	bool DemoSession::waitForScene(const std::string& fullName, int limit)
	{
		for (int i = 0; i < limit; ++i)
		{
			this->frames(1);
			// Only the scene name is not enough: the UI must be done loading and no transition may
			// run, or a click could land while nothing takes it.
			if (this->activeScene() == fullName && UI::instance != nullptr && !UI::instance->loading &&
				!Session::isTransitionOrLoadingActive())
			{
				return true;
			}
		}
		return false;
	}

	void DemoSession::click(float x, float y)
	{
		// Move, press and release go in separate frames, so the game sees the pointer arrive
		// before the press; the three trailing frames let the click's effect start.
		tovan::window->queueMouseEvent(tovan::MouseEventType::MOVE, x, y, tovan::MouseButton::NONE);
		this->frames(1);
		tovan::window->queueMouseEvent(tovan::MouseEventType::DOWN, x, y, tovan::MouseButton::LEFT);
		this->frames(1);
		tovan::window->queueMouseEvent(tovan::MouseEventType::UP, x, y, tovan::MouseButton::LEFT);
		this->frames(3);
	}

	void DemoSession::move(float x, float y)
	{
		tovan::window->queueMouseEvent(tovan::MouseEventType::MOVE, x, y, tovan::MouseButton::NONE);
		this->frames(2);
	}

	void DemoSession::key(int code)
	{
		tovan::window->queueKeyEvent(tovan::KeyEventType::DOWN, code, 0);
		this->frames(1);
		tovan::window->queueKeyEvent(tovan::KeyEventType::UP, code, 0);
		this->frames(2);
	}

	bool DemoSession::regionCentre(uint32_t rgb, float& x, float& y) const
	{
		std::string scene = this->activeScene();
		int centreX = 0, centreY = 0;
		if (!regionCentreOf(scene, rgb, centreX, centreY))
		{
			ADD_FAILURE() << "no region " << std::hex << rgb << " in " << scene;
			return false;
		}
		x = (float)centreX;
		y = (float)centreY;
		return true;
	}

	void DemoSession::clickRegion(uint32_t rgb)
	{
		float x = 0.0f, y = 0.0f;
		if (this->regionCentre(rgb, x, y))
		{
			this->click(x, y);
		}
	}

	void DemoSession::moveToRegion(uint32_t rgb)
	{
		float x = 0.0f, y = 0.0f;
		if (this->regionCentre(rgb, x, y))
		{
			this->move(x, y);
		}
	}

	Box DemoSession::boxOf(const std::string& objectExpression) const
	{
		// The Lua side packs the rect as "x y w h"; an "error: ..." reply or any other text fails
		// the four-field scan and yields the default Box, whose w of -1 makes it invalid.
		std::string text = this->eval("(function() local r = object.getBoundingRect(" + objectExpression +
			") return r.x .. ' ' .. r.y .. ' ' .. r.w .. ' ' .. r.h end)()");
		Box box;
		if (sscanf(text.c_str(), "%f %f %f %f", &box.x, &box.y, &box.w, &box.h) != 4)
		{
			return Box();
		}
		return box;
	}

	bool DemoSession::clickObject(const std::string& fullName)
	{
		Box box = this->boxOf("object.getObject('" + fullName + "')");
		if (!box.valid())
		{
			return false;
		}
		// A box at x 100 with w 50 is clicked at x 125.
		this->click(box.x + box.w / 2.0f, box.y + box.h / 2.0f);
		return true;
	}

	std::string DemoSession::eval(const std::string& expression) const
	{
		qarray<qstr> results;
		try
		{
			// Wrapping in tostring makes every value come back as text; a thrown quarn exception
			// becomes "error: " plus its message.
			LuaInterface::evaluate(LuaInterface::luaState, "return tostring(" + expression + ")", "", results);
		}
		catch (const quarn::exception& e)
		{
			return "error: " + std::string(e.getMessage());
		}
		return results.empty() ? std::string() : std::string(results[0]);
	}

	void DemoSession::run(const std::string& code) const
	{
		LuaInterface::execute(LuaInterface::luaState, code);
	}

	bool DemoSession::screenshot(const std::string& path) const
	{
		// Drawing first makes the capture hold the interface as it is now, not as of the last
		// stepped frame.
		UI::instance->draw();
		std::unique_ptr<tovan::Image> shot(tovan::renderSystem->takeScreenshot(tovan::Image::RGBA));
		if (shot == nullptr)
		{
			return false;
		}
		tovan::Image* image = shot.get();
		return kelmtest::writePng(path, *image);
	}

	std::vector<double> DemoSession::meanColor(int x, int y, int w, int h) const
	{
		UI::instance->draw();
		std::unique_ptr<tovan::Image> shot(tovan::renderSystem->takeScreenshot(tovan::Image::RGBA));
		std::vector<double> sum(3, 0.0);
		if (shot == nullptr)
		{
			// With no picture the mean is 0, 0, 0.
			return sum;
		}
		for (int j = y; j < y + h; ++j)
		{
			for (int i = x; i < x + w; ++i)
			{
				// Four RGBA bytes a pixel, row-major: in an 800-wide picture, pixel (10, 2) starts
				// at (2 * 800 + 10) * 4 = 6440. Only the first three bytes are summed, so alpha is
				// ignored.
				const unsigned char* p = shot->data + ((size_t)j * shot->width + i) * 4;
				for (int k = 0; k < 3; ++k)
				{
					sum[k] += p[k];
				}
			}
		}
		for (double& s : sum)
		{
			s /= (double)w * h;
		}
		return sum;
	}
}
