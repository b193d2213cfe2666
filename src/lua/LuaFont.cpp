// The font table: TrueType fonts from the game's font folder, the default font, measuring
// text ("name:scale" measures at that scale) and the renderer-wide effect settings.
#include <memory>

#include <fenro/Font.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <fenrottf/FontTtf.h>
#include <quarn/File.h>
#include <quarn/Resource.h>
#include <vekta/Vector2.h>

#include "lua/LuaArgumentCheck.h"
#include "lua/LuaCppFunction.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"

namespace lua_font
{
	using LuaInterface::LuaCppFunction;

	// The renderer; a script that runs before it exists gets an error, not a crash.
	static fenro::Renderer* renderer(lua_State* L)
	{
		// Every function that reaches the renderer goes through here, and raiseError ends the
		// call, so a null renderer is never returned.
		if (fenro::renderer == nullptr)
		{
			LuaInterface::raiseError(L, "The text renderer isn't initialised yet.");
		}
		return fenro::renderer;
	}

	// The font name of argument 1, scale suffix included; only the part before the first ":"
	// must be registered.
	static qstr checkFontName(lua_State* L)
	{
		qstr name = LuaInterface::toString(L, 1);
		size_t colon = name.find(':');
		// For "Sans:2" only "Sans" must be a registered font; the returned name keeps ":2" for the
		// measuring call.
		if (!renderer(L)->hasFont(colon == qstr::npos ? name : qstr(name.substr(0, colon))))
		{
			LuaInterface::raiseError(L, "Error, font '" + name + "' not found!");
		}
		return name;
	}

	class getTextHeight : public LuaCppFunction
	{
	public:
		getTextHeight() : LuaCppFunction("getTextHeight", "ssn") { }
		void execute() override
		{
			// checkFontName has already confirmed the renderer exists, so fenro::renderer is used
			// directly below.
			qstr font = checkFontName(this->L);
			qstr text = this->getStringArg(2);
			float maxWidth = (float)LuaInterface::checkNumber(this->L, 3);
			lua_pushnumber(this->L, fenro::renderer->getTextHeight(font, text, maxWidth));
			++this->resultCount;
		}
	};

	class getTextWidth : public LuaCppFunction
	{
	public:
		getTextWidth() : LuaCppFunction("getTextWidth", "ss") { }
		void execute() override
		{
			qstr font = checkFontName(this->L);
			qstr text = this->getStringArg(2);
			lua_pushnumber(this->L, fenro::renderer->getTextWidth(font, text));
			++this->resultCount;
		}
	};

	class create : public LuaCppFunction
	{
	public:
		// The maximum of 6 lets call accept up to six arguments, checking the types of those
		// passed; the first four are read unconditionally below.
		create() : LuaCppFunction("create", "ssnnnn", 6) { }
		void execute() override
		{
			fenro::Renderer* fonts = renderer(this->L);
			// The file name is taken relative to the game's font folder, and the file must exist
			// before any font object is built.
			qstr path = "data/ui/fonts/" + this->getStringArg(1);
			if (!quarn::File::exists(quarn::Resource::makeFullPath(path), true))
			{
				LuaInterface::raiseError(this->L, "Unable to create font resource '" + path + "', file not found!");
			}
			// Four arguments give a line height of 0 and the five-value constructor; five give
			// that line height; six add the descender.
			int count = lua_gettop(this->L);
			qstr name = this->getStringArg(2);
			float height = (float)LuaInterface::checkNumber(this->L, 3);
			float scale = (float)LuaInterface::checkNumber(this->L, 4);
			float lineHeight = (count > 4 ? (float)LuaInterface::checkNumber(this->L, 5) : 0.0f);
			std::unique_ptr<fenrottf::FontTtf> font;
			if (count < 6)
			{
				font.reset(new fenrottf::FontTtf(path, name, height, scale, lineHeight));
			}
			else
			{
				float descender = (float)LuaInterface::checkNumber(this->L, 6);
				font.reset(new fenrottf::FontTtf(path, name, height, scale, lineHeight, descender));
			}
			// A refused registration (a name taken) leaves the font ours to delete.
			fonts->registerFont(font.get(), true);
			// The font becomes the renderer's only once registerFont has returned.
			font.release();
			// The first font created while no default font is set becomes the default.
			if (fonts->getDefaultFontName() == "")
			{
				fonts->setDefaultFont(name);
			}
		}
	};

	class exists : public LuaCppFunction
	{
	public:
		exists() : LuaCppFunction("exists", "s") { }
		void execute() override
		{
			qstr name = this->getStringArg(1);
			// Unlike checkFontName, the name is passed whole, scale suffix included.
			lua_pushboolean(this->L, renderer(this->L)->hasFont(name));
			++this->resultCount;
		}
	};

	class destroy : public LuaCppFunction
	{
	public:
		destroy() : LuaCppFunction("destroy", "s") { }
		void execute() override
		{
			qstr name = this->getStringArg(1);
			fenro::Renderer* fonts = renderer(this->L);
			// A missing font is only a warning, and the call returns nothing.
			if (!fonts->hasFont(name))
			{
				LuaInterface::scriptingWarning(this->L, "Unable to destroy font '" + name + "', font not found.");
				return;
			}
			qstr failure;
			// A quarn::exception from destroying the font is turned into a scripting warning after
			// the catch block, so the script carries on.
			try
			{
				fonts->destroyFont(fonts->getFont(name));
			}
			catch (const quarn::exception& e)
			{
				failure = e.getMessage();
			}
			if (failure != "")
			{
				LuaInterface::scriptingWarning(this->L, failure);
			}
		}
	};

	class setBorderOffset : public LuaCppFunction
	{
	public:
		setBorderOffset() : LuaCppFunction("setBorderOffset", "n") { }
		void execute() override
		{
			float offset = (float)LuaInterface::checkNumber(this->L, 1);
			fenro::Renderer* fonts = renderer(this->L);
			// Every change empties the renderer's caches: the same value must not.
			if (offset != fonts->getBorderOffset())
			{
				fonts->setBorderOffset(offset);
			}
		}
	};

	class setShadowOffset : public LuaCppFunction
	{
	public:
		setShadowOffset() : LuaCppFunction("setShadowOffset", "nn") { }
		void execute() override
		{
			vekta::Vector2 offset((float)LuaInterface::checkNumber(this->L, 1), (float)LuaInterface::checkNumber(this->L, 2));
			fenro::Renderer* fonts = renderer(this->L);
			// Both components are compared, so a change in either one alone still reaches the
			// renderer, for the same reason as the border offset.
			if (offset.x != fonts->getShadowOffset().x || offset.y != fonts->getShadowOffset().y)
			{
				fonts->setShadowOffset(offset);
			}
		}
	};

	class setUseIdeographWords : public LuaCppFunction
	{
	public:
		setUseIdeographWords() : LuaCppFunction("setUseIdeographWords", "b") { }
		void execute() override
		{
			bool flag = LuaInterface::toBoolean(this->L, 1);
			fenro::Renderer* fonts = renderer(this->L);
			// As with the offsets, the renderer is told only when the flag actually changes.
			if (flag != fonts->getUseIdeographWords())
			{
				fonts->setUseIdeographWords(flag);
			}
		}
	};

	class getDefaultFont : public LuaCppFunction
	{
	public:
		getDefaultFont() : LuaCppFunction("getDefaultFont") { }
		// pushString counts the result, so the name is returned to the script.
		void execute() override { this->pushString(renderer(this->L)->getDefaultFontName()); }
	};

	class setDefaultFont : public LuaCppFunction
	{
	public:
		setDefaultFont() : LuaCppFunction("setDefaultFont", "s") { }
		void execute() override
		{
			qstr name = this->getStringArg(1);
			// The name isn't checked against the registered fonts here.
			renderer(this->L)->setDefaultFont(name);
		}
	};

	void registerFunctions()
	{
		// The prefix applies only to these registrations and is cleared afterwards.
		LuaInterface::registrationPrefix = "font.";
		LuaCppFunction::registerEntry<getTextHeight>("getTextHeight");
		LuaCppFunction::registerEntry<getTextWidth>("getTextWidth");
		LuaCppFunction::registerEntry<create>("create");
		LuaCppFunction::registerEntry<exists>("exists");
		LuaCppFunction::registerEntry<destroy>("destroy");
		LuaCppFunction::registerEntry<setBorderOffset>("setBorderOffset");
		LuaCppFunction::registerEntry<setShadowOffset>("setShadowOffset");
		LuaCppFunction::registerEntry<setUseIdeographWords>("setUseIdeographWords");
		LuaCppFunction::registerEntry<getDefaultFont>("getDefaultFont");
		LuaCppFunction::registerEntry<setDefaultFont>("setDefaultFont");
		LuaInterface::registrationPrefix = "";
	}
}
