/*
 * A sound holds its file name, resolves a link file to the audio file it names, and owns one
 * Buffer that stays registered with the manager for the sound's whole life.
 */
#include "mirl/Sound.h"

#include "mirl/AudioManager.h"
#include "mirl/Buffer.h"
#include "mirl/mirlMain.h"
#include "quarn/FileBase.h"
#include "quarn/Resource.h"
#include "quarn/exception.h"
#include "quarn/qrdir.h"

namespace mirl
{
	Sound::Sound(const qstr& fileName, Category* category, const qstr& prefix) :
		fileName(fileName), realFileName(resolveLink(fileName)), category(category)
	{
		this->buffer = new Buffer(this);
		manager->_getBuffers().push_back(this->buffer);
		// The name is the prefix plus the base name without its extension, so prefix "ui/" and
		// "sfx/click.ogg" give "ui/click".
		this->name = prefix + quarn::FileBase::withoutExtension(qrdir::baseName(fileName));
	}

	Sound::~Sound()
	{
		manager->_getBuffers().removeAll(this->buffer);
		delete this->buffer;
	}

	qstr Sound::resolveLink(const qstr& fileName)
	{
		// Only an existing file ending in .xln is read as a link; any other name is used as given.
		if (!fileName.endsWith(".xln") || !quarn::Resource::exists(fileName))
		{
			return fileName;
		}
		qstr target;
		try
		{
			target = quarn::Resource::read(fileName);
		}
		catch (quarn::exception&)
		{
			// A link that cannot be read resolves to an empty name.
			return "";
		}
		// Editors end the line; the path itself never does.
		while (target.size() > 0 && (target.back() == '\n' || target.back() == '\r' || target.back() == ' ' || target.back() == '\t'))
		{
			target.pop_back();
		}
		// The target is taken relative to the link's own folder, normalized, and then looked up
		// through the manager.
		qstr folder = qrdir::baseDir(fileName);
		return manager->findAudioFile(qrdir::normalize(qrdir::joinPath(folder, target)));
	}
}
