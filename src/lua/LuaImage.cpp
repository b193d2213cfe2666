// The image table: image properties (a composite image's parts too), tests for images and
// textures, textures made from the chapter's files or from disk, creation, destruction and
// background preloading. Nothing is deleted while an object or image of any dataset still
// points at it: the next frame would draw freed memory.
#include <functional>
#include <memory>
#include <vector>

#include <quarn/qrdir.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovanui/CompositeImage.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/Image.h>
#include <tovanui/NullImage.h>
#include <tovanui/Object.h>
#include <tovanui/Texture.h>
#include <tovanui/TileImage.h>
#include <tovanui/exception.h>
#include <tovanui/tovanuiMain.h>

#include "Chapter.h"
#include "Scene.h"
#include "Session.h"
#include "lua/LuaArgumentCheck.h"
#include "lua/LuaInterface.h"
#include "lua/ScriptApi.h"
#include "ui/UI.h"

namespace lua_image
{
	// The image of a script's name: a bare name in the active scene's chapter ("0x..." colour
	// names included), a dotted name through the dataset before the first dot.
	static tovanui::BaseImage* getImage(lua_State* L, const qstr& name)
	{
		try
		{
			size_t dot = name.find('.');
			if (dot == qstr::npos)
			{
				Chapter* chapter = (Session::activeScene != nullptr ? Session::activeScene->getChapter() : nullptr);
				if (chapter == nullptr)
				{
					LuaInterface::raiseError(L, "Failed fetching image '" + name + "', dataset prefix wasn't given and the active scene is not set yet");
				}
				return chapter->getImage(name);
			}
			qstr datasetName = name.substr(0, dot);
			tovanui::Dataset* dataset = nullptr;
			try
			{
				dataset = tovanui::getDatasetByName(datasetName);
			}
			catch (const tovanui::_GenericException&)
			{
			}
			if (dataset == nullptr)
			{
				LuaInterface::raiseError(L, "Failed fetching image '" + name + "', dataset '" + datasetName + "' not found!");
			}
			return dataset->getImage(name);
		}
		catch (const tovanui::_ResourceNotExistsException& e)
		{
			LuaInterface::raiseError(L, e.getMessage());
		}
	}

	// Every image is a tovanui::Image; anything else has no properties to offer.
	static tovanui::Image* getPlainImage(lua_State* L, const qstr& name)
	{
		tovanui::Image* image = dynamic_cast<tovanui::Image*>(getImage(L, name));
		if (image == nullptr)
		{
			LuaInterface::raiseError(L, "Image '" + name + "' has no properties");
		}
		return image;
	}

	// A required field of the table at the index, as text; read raw, so no metamethod runs.
	static qstr tableString(lua_State* L, int tableIndex, const char* key)
	{
		tableIndex = (tableIndex < 0 ? lua_gettop(L) + tableIndex + 1 : tableIndex);
		lua_pushstring(L, key);
		lua_rawget(L, tableIndex);
		if (lua_isnil(L, -1))
		{
			lua_pop(L, 1);
			LuaInterface::raiseError(L, qstr("No key in Lua table: ") + key);
		}
		qstr text = LuaInterface::toString(L, -1);
		lua_pop(L, 1);
		return text;
	}

	// Whether drawing the image would draw the composite: a composite that contains itself
	// recurses without end.
	static bool contains(tovanui::Image* image, const tovanui::CompositeImage* composite, int depth)
	{
		if (image == composite)
		{
			return true;
		}
		tovanui::CompositeImage* inner = dynamic_cast<tovanui::CompositeImage*>(image);
		if (inner == nullptr || depth > 64)
		{
			return inner != nullptr;
		}
		for (const tovanui::CompositeImage::ImageRef& reference : inner->getReferences())
		{
			if (contains(reference.image, composite, depth + 1))
			{
				return true;
			}
		}
		return false;
	}

	// Replaces the composite image's parts by the references of the table at the index; each
	// is { image = name, x, y, w, h }. The list changes only when every entry is good.
	static void setReferences(lua_State* L, tovanui::Image* image, int tableIndex)
	{
		tovanui::CompositeImage* composite = dynamic_cast<tovanui::CompositeImage*>(image);
		if (composite == nullptr)
		{
			LuaInterface::raiseError(L, "Unable to set 'references' property on image '" + image->getFullName() + "', image not a CompositeImage");
		}
		if (!lua_istable(L, tableIndex))
		{
			LuaInterface::raiseError(L, "Unable to set 'references' property on image '" + image->getFullName() + "', a table of references expected");
		}
		tableIndex = (tableIndex < 0 ? lua_gettop(L) + tableIndex + 1 : tableIndex);
		std::vector<tovanui::CompositeImage::ImageRef> references;
		lua_pushnil(L);
		while (lua_next(L, tableIndex) != 0)
		{
			if (!lua_istable(L, -1))
			{
				LuaInterface::raiseError(L, "Unable to set 'references' property on image '" + image->getFullName() + "', a reference is not a table");
			}
			tovanui::CompositeImage::ImageRef reference;
			qstr name = tableString(L, -1, "image");
			reference.image = getPlainImage(L, name);
			if (contains(reference.image, composite, 0))
			{
				LuaInterface::raiseError(L, "Unable to set 'references' property on image '" + image->getFullName() + "', image '" + name + "' would contain it");
			}
			float x = LuaInterface::getTableNumber(L, "x");
			float y = LuaInterface::getTableNumber(L, "y");
			float w = LuaInterface::getTableNumber(L, "w");
			float h = LuaInterface::getTableNumber(L, "h");
			reference.rect = vekta::Rectangle(x, y, w, h);
			references.push_back(reference);
			lua_pop(L, 1);
		}
		composite->clearReferences();
		for (const tovanui::CompositeImage::ImageRef& reference : references)
		{
			composite->addReference(reference.image, reference.rect);
		}
	}

	// Depth first, each object before its children; true when visit asked to stop.
	static bool walkTree(tovanui::Object* object, const std::function<bool(tovanui::Object*)>& visit, int depth)
	{
		if (object == nullptr || depth > 1000)
		{
			return false;
		}
		if (visit(object))
		{
			return true;
		}
		for (tovanui::BaseObject* child : object->getChildren())
		{
			if (walkTree(dynamic_cast<tovanui::Object*>(child), visit, depth + 1))
			{
				return true;
			}
		}
		return false;
	}

	// The full name of the first holder of an image that matches, "" when there is none:
	// the objects of the user-interface tree, then every object of every dataset (detached and
	// retained ones are registered too), then every composite image's parts and, when
	// imagesHold, the registered images themselves.
	static qstr findImageUser(const std::function<bool(tovanui::BaseImage*)>& matches, bool imagesHold)
	{
		qstr user;
		auto visitObject = [&](tovanui::Object* object) {
			for (tovanui::BaseImage* image : object->getUsedImages())
			{
				if (image != nullptr && matches(image))
				{
					user = object->getFullName();
					return true;
				}
			}
			return false;
		};
		if (UI::instance != nullptr && walkTree(UI::instance->getRootObject(), visitObject, 0))
		{
			return user;
		}
		qmap<qstr, tovanui::Dataset*> datasets = tovanui::getDatasets();
		for (const auto& datasetEntry : datasets)
		{
			for (const auto& objectEntry : datasetEntry.second->getObjects())
			{
				if (visitObject(objectEntry.second))
				{
					return user;
				}
			}
		}
		for (const auto& datasetEntry : datasets)
		{
			for (const auto& imageEntry : datasetEntry.second->getImages())
			{
				tovanui::Image* image = dynamic_cast<tovanui::Image*>(imageEntry.second);
				if (image == nullptr)
				{
					continue;
				}
				if (imagesHold && matches(image))
				{
					return image->getFullName();
				}
				tovanui::CompositeImage* composite = dynamic_cast<tovanui::CompositeImage*>(image);
				if (composite == nullptr)
				{
					continue;
				}
				for (const tovanui::CompositeImage::ImageRef& reference : composite->getReferences())
				{
					if (reference.image != nullptr && matches(reference.image))
					{
						return composite->getFullName();
					}
				}
			}
		}
		return "";
	}

	// Whether a texture name is a disk path rather than a file of the chapter.
	static bool isAbsolute(const qstr& name)
	{
		return name.startsWith("/");
	}

	static qstr makeTexturePath(Chapter* chapter, const qstr& name)
	{
		return isAbsolute(name) ? name : chapter->getFileDirectory() + "/" + name;
	}

	// What the lookup finds; a missing image or texture is a scripting warning and gives null.
	template <class Lookup> static auto lookupOrWarn(lua_State* L, Lookup lookup) -> decltype(lookup())
	{
		qstr missing;
		try
		{
			return lookup();
		}
		catch (const tovanui::_ResourceNotExistsException& e)
		{
			missing = e.getMessage();
		}
		LuaInterface::scriptingWarning(L, missing);
		return nullptr;
	}

	static int getProperty(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 2, "image.getProperty", "ss");
		qstr name = LuaInterface::toString(L, 1);
		qstr property = LuaInterface::toString(L, 2);
		tovanui::Image* image = getPlainImage(L, name);
		if (property == "references")
		{
			tovanui::CompositeImage* composite = dynamic_cast<tovanui::CompositeImage*>(image);
			if (composite == nullptr)
			{
				LuaInterface::raiseError(L, "Unable to get 'references' property on image '" + image->getFullName() + "', image not a CompositeImage");
			}
			qarray<tovanui::CompositeImage::ImageRef> references = composite->getReferences();
			lua_createtable(L, (int)references.size(), 0);
			int index = 0;
			for (const tovanui::CompositeImage::ImageRef& reference : references)
			{
				lua_createtable(L, 0, 5);
				LuaInterface::pushString(L, reference.image != nullptr ? reference.image->getName() : qstr());
				lua_setfield(L, -2, "name");
				const std::pair<const char*, float> fields[] = { { "x", reference.rect.x }, { "y", reference.rect.y },
					{ "w", reference.rect.width }, { "h", reference.rect.height } };
				for (const auto& field : fields)
				{
					lua_pushnumber(L, field.second);
					lua_setfield(L, -2, field.first);
				}
				lua_rawseti(L, -2, ++index);
			}
			return 1;
		}
		for (const tovanui::PropertyDescription& description : image->getPropertyDescriptions())
		{
			if (description.getName() == property)
			{
				return LuaInterface::pushPropertyValue(L, image->getProperty(property), description);
			}
		}
		LuaInterface::raiseError(L, "Image '" + image->getFullName() + "' has no property named: " + property);
	}

	static int setProperty(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 3, "image.setProperty", "ss?");
		qstr name = LuaInterface::toString(L, 1);
		qstr property = LuaInterface::toString(L, 2);
		tovanui::Image* image = getPlainImage(L, name);
		if (property == "references")
		{
			setReferences(L, image, 3);
			return 0;
		}
		image->setProperty(property, LuaInterface::toString(L, 3));
		return 0;
	}

	static int createTexture(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 2, "image.createTexture", "ss");
		Chapter* chapter = LuaInterface::getChapter(L, LuaInterface::toString(L, 1));
		qstr name = LuaInterface::toString(L, 2);
		bool absolute = isAbsolute(name);
		qstr path = qrdir::normalize(makeTexturePath(chapter, name));
		// A disk file is read from the file system by the loader itself, in the background;
		// the resource folder every other load reads stays as it is.
		tovan::Texture* renderTexture = (tovan::renderSystem != nullptr
			? tovan::renderSystem->createTexture(!absolute, path, absolute ? tovan::Texture::ASYNC : tovan::Texture::ON_DEMAND) : nullptr);
		if (renderTexture == nullptr)
		{
			LuaInterface::raiseError(L, "Unable to create texture, '" + path + "' not found");
		}
		std::unique_ptr<tovanui::Texture> texture(new tovanui::Texture(renderTexture->getFilename(), renderTexture, absolute));
		chapter->registerTexture(texture.get());
		qstr key = texture.release()->getFilename();
		LuaInterface::pushString(L, key);
		return 1;
	}

	static int exists(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 2, "image.exists", "ss");
		Chapter* chapter = LuaInterface::getChapter(L, LuaInterface::toString(L, 1));
		lua_pushboolean(L, chapter->hasImage(LuaInterface::toString(L, 2)));
		return 1;
	}

	static int textureExists(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 2, "image.textureExists", "ss");
		Chapter* chapter = LuaInterface::getChapter(L, LuaInterface::toString(L, 1));
		qstr path = makeTexturePath(chapter, LuaInterface::toString(L, 2));
		lua_pushboolean(L, chapter->getTextures().hasKey(path));
		return 1;
	}

	static int create(lua_State* L)
	{
		if (lua_gettop(L) == 0)
		{
			LuaInterface::raiseError(L, "image.create expects at least 1 argument");
		}
		Chapter* chapter = nullptr;
		std::unique_ptr<tovanui::Image> image;
		if (lua_istable(L, 1))
		{
			lua_settop(L, 1);
			qstr type = LuaInterface::getTableString(L, "type", "Image");
			qstr datasetName = tableString(L, 1, "dataset");
			qstr name = tableString(L, 1, "name");
			qstr textureName = LuaInterface::getTableString(L, "texture", "");
			vekta::Rectangle rect(LuaInterface::getTableNumber(L, "x", 0.0f), LuaInterface::getTableNumber(L, "y", 0.0f),
				LuaInterface::getTableNumber(L, "w", 0.0f), LuaInterface::getTableNumber(L, "h", 0.0f));
			chapter = LuaInterface::getChapter(L, datasetName);
			tovanui::Texture* texture = (textureName != "" ? chapter->getTexture(textureName) : nullptr);
			if (texture == nullptr && type != "CompositeImage")
			{
				LuaInterface::raiseError(L, "Unable to create Image, invalid texture");
			}
			if (type == "Image")
			{
				image.reset(new tovanui::Image(texture, name, rect));
			}
			else if (type == "CompositeImage")
			{
				image.reset(new tovanui::CompositeImage(name, rect.getSize()));
			}
			else if (type == "TileImage")
			{
				image.reset(new tovanui::TileImage(texture, name, rect, vekta::Vector2(0.0f, 0.0f)));
			}
			else
			{
				LuaInterface::raiseError(L, "Unable to create Image, unknown image type '" + type + "'");
			}
			lua_pushnil(L);
			while (lua_next(L, 1) != 0)
			{
				// Read a copy: converting the key itself would derail the traversal.
				lua_pushvalue(L, -2);
				qstr key = LuaInterface::toString(L, -1);
				lua_pop(L, 1);
				if (key == "references")
				{
					setReferences(L, image.get(), -1);
				}
				else if (key != "x" && key != "y" && key != "w" && key != "h" && key != "name" && key != "type" && key != "dataset" &&
					key != "texture")
				{
					image->setProperty(key, LuaInterface::toString(L, -1));
				}
				lua_pop(L, 1);
			}
		}
		else
		{
			LuaInterface::checkArgCount(L, 7, "image.create", "sssnnnn");
			chapter = LuaInterface::getChapter(L, LuaInterface::toString(L, 1));
			qstr textureName = LuaInterface::toString(L, 2);
			qstr name = LuaInterface::toString(L, 3);
			vekta::Rectangle rect((float)LuaInterface::checkNumber(L, 4), (float)LuaInterface::checkNumber(L, 5),
				(float)LuaInterface::checkNumber(L, 6), (float)LuaInterface::checkNumber(L, 7));
			image.reset(new tovanui::Image(chapter->getTexture(textureName), name, rect));
		}
		chapter->registerImage(image.get());
		LuaInterface::pushString(L, image.release()->getName());
		return 1;
	}

	// The image named by a function's (chapter, name) arguments, with the chapter and the name;
	// null, after a scripting warning, when the chapter has no such image.
	static tovanui::BaseImage* imageArgument(lua_State* L, const char* function, Chapter*& chapter, qstr& name)
	{
		LuaInterface::checkArgCount(L, 2, function, "ss");
		chapter = LuaInterface::getChapter(L, LuaInterface::toString(L, 1));
		name = LuaInterface::toString(L, 2);
		return lookupOrWarn(L, [&] { return chapter->getImage(name); });
	}

	static int destroy(lua_State* L)
	{
		Chapter* chapter = nullptr;
		qstr name;
		tovanui::BaseImage* image = imageArgument(L, "image.destroy", chapter, name);
		if (image == nullptr)
		{
			return 0;
		}
		tovanui::Image* plain = dynamic_cast<tovanui::Image*>(image);
		qstr fullName = (plain != nullptr ? plain->getFullName() : name);
		// Every dataset keeps its null image to the end, and an image another dataset holds
		// is that dataset's to destroy.
		if (image == chapter->getNullImage() || dynamic_cast<tovanui::NullImage*>(image) != nullptr)
		{
			LuaInterface::raiseError(L, "Error destroying image '" + name + "', the null image can't be destroyed");
		}
		if (image->getDataset() != chapter)
		{
			LuaInterface::raiseError(L, "Error destroying image '" + fullName + "', it isn't an image of dataset '" + chapter->getName() + "'");
		}
		qstr user = findImageUser([image](tovanui::BaseImage* used) { return used == image; }, false);
		if (user != "")
		{
			LuaInterface::raiseError(L, qsprintf("Error destroying image '%s', another object is using it: %s", fullName.c_str(), user.c_str()));
		}
		chapter->unregisterImage(image);
		delete image;
		return 0;
	}

	static int destroyTexture(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 2, "image.destroyTexture", "ss");
		Chapter* chapter = LuaInterface::getChapter(L, LuaInterface::toString(L, 1));
		qstr name = LuaInterface::toString(L, 2);
		tovanui::Texture* texture = lookupOrWarn(L, [&] { return chapter->getTexture(name); });
		if (texture == nullptr)
		{
			return 0;
		}
		qstr user = findImageUser([texture](tovanui::BaseImage* used) {
			tovanui::Image* image = dynamic_cast<tovanui::Image*>(used);
			return image != nullptr && image->getTexture() == texture;
		}, true);
		if (user != "")
		{
			LuaInterface::raiseError(L, "Error destroying texture '" + name + "', an image is using it: " + user);
		}
		chapter->unregisterTexture(texture);
		delete texture;
		return 0;
	}

	static int preload(lua_State* L)
	{
		Chapter* chapter = nullptr;
		qstr name;
		tovanui::BaseImage* image = imageArgument(L, "image.preload", chapter, name);
		if (image == nullptr)
		{
			return 0;
		}
		tovanui::Image* plain = dynamic_cast<tovanui::Image*>(image);
		// The null, colour and composite images have no texture of their own to load.
		tovanui::Texture* texture = (plain != nullptr ? plain->getTexture() : nullptr);
		if (texture == nullptr)
		{
			return 0;
		}
		qarray<tovanui::Texture*> textures = texture->getLinks();
		textures.push_back(texture);
		for (tovanui::Texture* each : textures)
		{
			tovan::Texture* renderTexture = each->getRenderTexture();
			if (renderTexture != nullptr && !renderTexture->isLoaded() && !renderTexture->isLoadedAsync() && !renderTexture->isAsyncLoadQueued())
			{
				each->loadAsync(false);
			}
		}
		return 0;
	}

	void registerFunctions()
	{
		LuaInterface::registerAll(LuaInterface::luaState, "image.", {
			{ "getProperty", &getProperty },
			{ "setProperty", &setProperty },
			{ "createTexture", &createTexture },
			{ "exists", &exists },
			{ "textureExists", &textureExists },
			{ "create", &create },
			{ "destroy", &destroy },
			{ "destroyTexture", &destroyTexture },
			{ "preload", &preload },
		});
	}
}
