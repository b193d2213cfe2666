#pragma once
// Fixture of the user-interface tests: the GUI library, the text renderer and the interpreter
// over a render system with textures in memory (or, for pictures, a real window), a
// user-interface dataset "ui" with its root, and the user-interface object over them.
// "0x" image names give one-colour images, as the user-interface chapter gives them.

#include <memory>
#include <string>
#include <vector>

#include <fenro/fenro.h>
#include <fenrottf/fenrottf.h>
#include <gtest/gtest.h>
#include <quarn/Resource.h>
#include <quarn/qdir.h>
#include <tovan/RenderSystem.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/Image.h>
#include <tovanui/TextImageButton.h>
#include <tovanui/tovanui.h>

#include "MemoryTexture.h"
#include "NullRenderSystem.h"
#include "Session.h"
#include "TestFiles.h"
#include "lua/LuaInterface.h"
#include "ui/UI.h"

namespace uitest
{
	class MemoryRenderSystem : public NullRenderSystem
	{
	public:
		MemoryRenderSystem() : NullRenderSystem("Memory") { }
		tovan::Texture* _deviceCreateTexture(bool fromResource) override { return new kelmtest::MemoryTexture(fromResource); }
		void _setupCaps() override
		{
			this->caps.maxTextureSize = 8192;
			this->caps.npotTextures = true;
		}
	};

	// A one-colour image: fills the rectangle it is drawn into.
	class FillImage : public tovanui::Image
	{
	public:
		FillImage(const qstr& name, tovan::Color fill) : tovanui::Image(nullptr, name, vekta::Rectangle(0, 0, 1, 1)), fill(fill) { }
		void draw(const vekta::Rectangle& rect, tovan::Color color) override
		{
			tovan::Color c = this->fill;
			c.a = (unsigned char)(c.a * color.a / 255);
			tovan::renderSystem->drawFilledRect(rect, c);
		}
		tovan::Color fill;
	};

	class UIDataset : public tovanui::Dataset
	{
	public:
		explicit UIDataset(const qstr& name = "ui") : tovanui::Dataset("ui/" + name + ".dts", name) { }
		tovanui::BaseImage* getImage(const qstr& name) override
		{
			if (name.startsWith("0x") && !this->hasImage(name))
			{
				this->registerImage(new FillImage(name, tovan::Color(name)));
			}
			return tovanui::Dataset::getImage(name);
		}
	};

	// A game's button that, on its own press, runs the scripts' function of its name (when they
	// define one) before it takes the press: it is pressed whether or not the script failed.
	class ScriptedButton : public tovanui::TextImageButton
	{
	public:
		ScriptedButton(const qstr& name, const qstr& function) : tovanui::TextImageButton(name), function(function) { }
		bool onMouseDown(tovan::Key key) override
		{
			if (LuaInterface::isFunction(LuaInterface::luaState, this->function))
			{
				UI::instance->execute(this->function + "()");
			}
			return tovanui::TextImageButton::onMouseDown(key);
		}
		qstr function;
	};

	// What the scripts' kelm.endProgram was called.
	inline int& endProgramCalls()
	{
		static int calls = 0;
		return calls;
	}

	inline int endProgram(lua_State*)
	{
		++endProgramCalls();
		return 0;
	}

	class UITest : public ::testing::Test
	{
	protected:
		static constexpr float RootWidth = 800.0f;
		static constexpr float RootHeight = 600.0f;

		std::string folder;
		tovanui::Dataset* dataset = nullptr;
		tovanui::Container* root = nullptr;
		UI* ui = nullptr;
		lua_State* L = nullptr;

		void SetUp() override
		{
			this->startRenderSystem();
			this->folder = kelmtest::testFolder("ui");
			qdir::create(this->folder + "/data/lib");
			this->oldCwd = quarn::Resource::getCwd();
			quarn::Resource::setCwd(this->folder);
			Session::cfg.clear();
			Session::cfg["target"] = "pc";
			Session::paused = false;
			tovanui::init();
			fenro::init();
			fenrottf::init();
			LuaInterface::init();
			this->L = LuaInterface::luaState;
			LuaInterface::registerFunction(this->L, &endProgram, "kelm.endProgram");
			endProgramCalls() = 0;
			this->dataset = new UIDataset();
			this->root = new tovanui::Container("root");
			this->root->setRect(0.0f, 0.0f, RootWidth, RootHeight);
			this->root->setCenter(vekta::Vector2(0.0f, 0.0f));
			this->dataset->registerObjects(this->root);
			this->ui = this->createUI();
			this->ui->dataset = this->dataset;
			this->ui->root = this->root;
			this->ui->loading = false;
		}

		void TearDown() override
		{
			// The user-interface object owns its dataset.
			delete this->ui;
			LuaInterface::destroy();
			fenrottf::destroy();
			fenro::destroy();
			tovanui::destroy();
			Session::cfg.clear();
			Session::paused = false;
			quarn::Resource::setCwd(this->oldCwd);
			this->stopRenderSystem();
		}

		virtual UI* createUI() { return new UI(); }

		virtual void startRenderSystem()
		{
			tovan::renderSystem = new MemoryRenderSystem();
			tovan::renderSystem->create(tovan::RenderSystem::Options());
		}

		virtual void stopRenderSystem()
		{
			delete tovan::renderSystem;
			tovan::renderSystem = nullptr;
		}

		void run(const std::string& code)
		{
			ASSERT_NO_THROW(LuaInterface::execute(this->L, code)) << code;
		}

		std::string global(const std::string& name)
		{
			qarray<qstr> results;
			LuaInterface::evaluate(this->L, "return " + name, "", results);
			return results.empty() ? "" : std::string(results[0]);
		}

		// The text of the error the code raises, position prefix cut; "" when it runs through.
		std::string scriptError(const std::string& code)
		{
			int top = lua_gettop(this->L);
			std::string result;
			if (luaL_loadstring(this->L, code.c_str()) != 0 || lua_pcall(this->L, 0, 0, 0) != 0)
			{
				result = lua_tostring(this->L, -1);
				size_t cut = result.find("]:1: ");
				result = (cut == std::string::npos ? result : result.substr(cut + 5));
			}
			lua_settop(this->L, top);
			return result;
		}

		// A registry reference to the value of the expression.
		int reference(const std::string& expression)
		{
			LuaInterface::executeWithResults(this->L, "return " + expression);
			return luaL_ref(this->L, LUA_REGISTRYINDEX);
		}

	private:
		qstr oldCwd;
	};
}

namespace uitest
{
	// The same over a real window, for tests that look at what was drawn.
	class PictureUITest : public UITest
	{
	protected:
		void startRenderSystem() override
		{
			if (tovan::textureExtensions.size() == 0)
			{
				tovan::textureExtensions.push_back(".png");
			}
			tovan::createRenderSystem();
			tovan::createWindow();
			ASSERT_TRUE(tovan::renderSystem->create(tovan::RenderSystem::Options()));
			ASSERT_TRUE(tovan::window->create((int)RootWidth, (int)RootHeight, false, "ui picture", tovan::Window::Options()));
			tovan::renderSystem->assignWindow(tovan::window);
		}

		void stopRenderSystem() override { tovan::destroy(); }

		// Draws a frame as the engine does (the user-interface object's draw) and keeps it as a
		// PNG; the frame is returned.
		std::unique_ptr<tovan::Image> drawFrame(const std::string& pngName)
		{
			tovan::RenderSystem* rs = tovan::renderSystem;
			rs->setViewport(vekta::Rectangle(0, 0, RootWidth, RootHeight));
			rs->setOrthoProjection(vekta::Rectangle(0, 0, RootWidth, RootHeight));
			this->ui->draw();
			std::unique_ptr<tovan::Image> shot(rs->takeScreenshot(tovan::Image::RGBA));
			if (shot != nullptr)
			{
				tovan::Image* image = shot.get();
				EXPECT_TRUE(kelmtest::writePng(this->folder + "/" + pngName, *image));
			}
			return shot;
		}
	};
}
