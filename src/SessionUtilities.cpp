/*
 * Helpers around the session: the cached user data folder, the fatal error path, texture extension
 * parsing, texture collection over object trees, and small text formatters. A fatal report logs
 * the message, detaches mouse and keyboard input, and shows one message box. Closing that box
 * stops the main loop and exits through exitWithLog with code 1. fatalBoxShown lets only the first
 * report show a box; later reports are still logged.
 */
#include "Session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <quarn/qlog.h>
#include <sorn/UserData.h>
#include <tovan/MessageBox.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/CompositeImage.h>
#include <tovanui/Dataset.h>
#include <tovanui/Object.h>
#include <tovanui/Texture.h>
#include <tovanui/tovanuiMain.h>
#include <tovanparticle/System.h>
#include <tovanparticle/Texture.h>
#include <tovanuiparticle/Base.h>

#include "SessionFatal.h"

namespace Session
{
	qstr userFolder;
	bool fatalBoxShown = false;

	qstr getUserFolder()
	{
		// The folder is computed once and cached; an empty result is asked for again on the next
		// call.
		if (userFolder.empty())
		{
			int mode = (getCfg("user_folder_no_unicode") == "1" ? 5 : 0);
			userFolder = sorn::getUserDataFolder("Zentak Games", getCfg("title"), mode);
		}
		return userFolder;
	}

	void exitWithLog(int code)
	{
		// The log is finalized and all C streams are flushed before _Exit, which runs no
		// destructors or atexit handlers.
		qlog::finalize();
		fflush(nullptr);
		std::_Exit(code);
	}

	void endAfterFatalBox()
	{
		if (tovan::window != nullptr)
		{
			tovan::window->terminateMainLoop();
		}
		exitWithLog(1);
	}

	static void fatalBoxClosed(tovan::MessageBoxButton)
	{
		endAfterFatalBox();
	}

	void showFatalMessageBox(const qstr& title, const qstr& text)
	{
		if (fatalBoxShown)
		{
			return;
		}
		// The flag is set before the box shows, so a second report during the box is only logged.
		fatalBoxShown = true;
		tovan::showMessageBox(title, text, tovan::OK, (tovan::MessageBoxStyle)3, &fatalBoxClosed);
	}

	static void reportMessage(const qstr& message)
	{
		// A failure while logging must not stop the box from showing.
		try
		{
			qlog::error("kelm", "\n----------------------\nEXCEPTION: " + message + "\n----------------------\n");
		}
		catch (...)
		{
		}
		if (tovan::window != nullptr)
		{
			// Input can no longer reach the game behind the box; the other delegates stay
			// attached.
			tovan::window->mouseDelegate = nullptr;
			tovan::window->keyboardDelegate = nullptr;
		}
		showFatalMessageBox("KELM ERROR!", "An error has ocurred!\n\nDetails:\n" + message +
			"\n---------------\nPlease check if you're running the latest version of the game, it's possible this issue has previously been reported and fixed."
			"\nIf not, please contact Tech Support responsible for your copy of the game.\n\nSorry for the inconvenience!");
	}

	void reportException(const quarn::exception& e)
	{
		qstr message;
		try
		{
			// If the message cannot be read, the box still shows, with empty details.
			message = e.getMessage();
		}
		catch (...)
		{
		}
		reportMessage(message);
	}

	void reportException(const std::exception& e)
	{
		reportMessage(e.what());
	}

	void setTextureExtensions(const qstr& text)
	{
		qarray<qstr> extensions;
		qarray<float> scales;
		// Each comma-separated part is "ext" or "ext:scale", for example "a:2,b" gives extensions
		// a and b with scales 2 and 1.
		for (const qstr& part : text.split(','))
		{
			qstr extension;
			qstr scale;
			if (part.split(":", extension, scale))
			{
				extensions.push_back(extension);
				scales.push_back(scale.toFloat());
			}
			else
			{
				extensions.push_back(part);
				scales.push_back(1.0f);
			}
		}
		// The framework's list decides which files are tried; the GUI library keeps the scales.
		tovan::textureExtensions = extensions;
		tovanui::setTextureExtensionScales(extensions, scales);
		// Every dataset refreshes its textures so the new extension list takes effect on loaded
		// data.
		for (const auto& entry : tovanui::getDatasets())
		{
			entry.second->updateTexturesLocalization();
		}
	}

	// The texture and its direct links are added once each; links of links are not followed.
	static void addTexture(tovanui::Texture* texture, qarray<tovanui::Texture*>& list)
	{
		if (!list.contains(texture))
		{
			list.push_back(texture);
		}
		for (tovanui::Texture* link : texture->getLinks())
		{
			if (!list.contains(link))
			{
				list.push_back(link);
			}
		}
	}

	static void collectImageTextures(tovanui::BaseImage* image, qarray<tovanui::Texture*>& list, ImageFilter skip, int depth)
	{
		tovanui::Image* plain = dynamic_cast<tovanui::Image*>(image);
		// Only Image objects count; the skip filter applies to composites too, and a skipped
		// composite hides everything inside it.
		if (plain == nullptr || (skip != nullptr && skip(plain)))
		{
			return;
		}
		// An image with its own texture is not searched further, even if it is also a composite.
		if (plain->getTexture() != nullptr)
		{
			addTexture(plain->getTexture(), list);
			return;
		}
		tovanui::CompositeImage* composite = dynamic_cast<tovanui::CompositeImage*>(plain);
		// A composite that holds itself, directly or not, must not loop for ever.
		if (composite == nullptr || depth > 32)
		{
			return;
		}
		for (const tovanui::CompositeImage::ImageRef& reference : composite->getReferences())
		{
			collectImageTextures(reference.image, list, skip, depth + 1);
		}
	}

	void collectTextures(tovanui::Object* object, qarray<tovanui::Texture*>& list, ImageFilter skip)
	{
		if (object == nullptr)
		{
			return;
		}
		for (tovanui::BaseImage* image : object->getUsedImages())
		{
			collectImageTextures(image, list, skip, 0);
		}
		for (tovanui::BaseObject* child : object->getChildren())
		{
			// Children that are not Objects cast to null and return at the null check.
			collectTextures(dynamic_cast<tovanui::Object*>(child), list, skip);
		}
	}

	void collectParticleTextures(tovanui::BaseObject* object, qarray<tovan::Texture*>& list)
	{
		qarray<tovanuiparticle::Base*> objects;
		collectObjectsOfType(object, objects);
		for (tovanuiparticle::Base* particleObject : objects)
		{
			tovanparticle::System* system = particleObject->getSystem();
			if (system == nullptr)
			{
				continue;
			}
			for (const auto& entry : system->getTextures())
			{
				tovan::Texture* texture = (entry.second != nullptr ? entry.second->texture : nullptr);
				// A texture shared by several particle systems is listed once.
				if (texture != nullptr && std::find(list.begin(), list.end(), texture) == list.end())
				{
					list.push_back(texture);
				}
			}
		}
	}

	qstr formatTimeAgo(float seconds)
	{
		// Negative values also give "Just now". Examples: 90 gives "a minute ago", 250 gives 4 and
		// "a few minutes ago", and 7200 gives "2 hours ago".
		if (seconds < 60.0f)
		{
			return "Just now";
		}
		if (seconds < 3600.0f)
		{
			int n = (int)std::floor(seconds / 60.0f);
			return (n == 1 ? qstr("a minute ago") : n < 5 ? qstr("a few minutes ago") : qstr(n) + " minutes ago");
		}
		if (seconds < 86400.0f)
		{
			int n = (int)std::floor(seconds / 3600.0f);
			return (n == 1 ? qstr("an hour ago") : qstr(n) + " hours ago");
		}
		double days = std::floor((double)seconds / 86400.0);
		// The negated test also catches NaN, which is clamped with the huge values so the int cast
		// stays in range.
		if (!(days <= 2147483647.0))
		{
			days = 2147483647.0;
		}
		int n = (int)days;
		return (n == 1 ? qstr("a day ago") : qstr(n) + " days ago");
	}

	qstr getFolderOfPath(const qstr& path)
	{
		// A forward slash wins; a backslash is used only when no forward slash exists. For example
		// "a/b\c" gives "a", "file" gives an empty string, and "/x" gives an empty string too.
		size_t slash = path.rfind('/');
		if (slash == qstr::npos)
		{
			slash = path.rfind('\\');
		}
		return (slash == qstr::npos ? qstr() : qstr(path.substr(0, slash)));
	}
}
