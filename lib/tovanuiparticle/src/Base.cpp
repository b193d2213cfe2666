/*
 * Holds one particle system loaded from a file and keeps its emitters sized to the object. Setting
 * "filename" or "filepath" clears the other and raises "SettingsChanged"; notifyEvent turns that
 * into loadSystem or unloadSystem, and turns "Resized" into resizeSystem. loadSystem builds the
 * path from filepath, or from defaultFolder and filename, puts the dataset's file directory in
 * front, then fits the emitters at once. A copy gets its own copy of the system, and the
 * destructor deletes it.
 */
#include "tovanuiparticle/Base.h"

#include <quarn/qrdir.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovanparticle/Emitter.h>
#include <tovanparticle/Space.h>
#include <tovanparticle/System.h>
#include <tovanparticle/tovanparticleMain.h>
#include <tovanui/Dataset.h>

#include "tovanuiparticle/tovanuiparticleMain.h"

namespace tovanuiparticle
{
	// One name, used both when setProperty raises the event and when notifyEvent matches it.
	static const qstr settingsChanged = "SettingsChanged";

	Base::Base(const qstr& name) : tovanui::Object(name), alwaysEnabled(false), system(nullptr)
	{
	}

	// Each object needs a system of its own, because the destructor deletes its own pointer.
	Base::Base(const Base& other) :
		tovanui::Object(other), filename(other.filename), filepath(other.filepath), alwaysEnabled(other.alwaysEnabled),
		system(other.system != nullptr ? new tovanparticle::System(*other.system) : nullptr)
	{
	}

	Base::~Base()
	{
		delete this->system;
	}

	Base* Base::clone()
	{
		return new Base(*this);
	}

	qstr Base::getClassName() const
	{
		return "tovanuiparticle.Base";
	}

	qarray<tovanui::PropertyDescription> Base::getPropertyDescriptions() const
	{
		// Built on the first call and then reused; it is shared by every call of this method.
		static qarray<tovanui::PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = tovanui::Object::getPropertyDescriptions();
			descriptions << tovanui::PropertyDescription("filename", tovanui::PropertyDescription::STRING);
			descriptions << tovanui::PropertyDescription("filepath", tovanui::PropertyDescription::STRING);
			descriptions << tovanui::PropertyDescription("always_enabled", tovanui::PropertyDescription::BOOL);
		}
		return descriptions;
	}

	qstr Base::getProperty(const qstr& name)
	{
		if (name == "filename")			return this->filename;
		if (name == "filepath")			return this->filepath;
		if (name == "always_enabled")	return qstr(this->alwaysEnabled ? "1" : "0");
		return tovanui::Object::getProperty(name);
	}

	bool Base::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "filename" || name == "filepath")
		{
			// The two names exclude each other, so loadSystem sees at most one. Setting filepath
			// to 'fx/a.p' leaves filename as ''.
			this->filename = (name == "filename" ? value : qstr(""));
			this->filepath = (name == "filepath" ? value : qstr(""));
			// This goes through the virtual notifyEvent, so subclass overrides see the change too.
			this->notifyEvent(settingsChanged, nullptr);
			return true;
		}
		if (name == "always_enabled")
		{
			this->alwaysEnabled = value.toBool();
			return true;
		}
		return tovanui::Object::setProperty(name, value);
	}

	void Base::notifyEvent(const qstr& type, tovanui::EventArgs* args)
	{
		if (type == "Resized")
		{
			this->resizeSystem();
		}
		else if (type == settingsChanged)
		{
			if (this->filename == "" && this->filepath == "")
			{
				// The call is virtual, so a System object unbinds its Space and Emitter objects
				// before the system is deleted.
				this->unloadSystem();
			}
			else
			{
				this->loadSystem();
			}
		}
		// The base handling always runs after the particle handling, for every event type.
		tovanui::Object::notifyEvent(type, args);
	}

	void Base::unloadSystem()
	{
		delete this->system;
		this->system = nullptr;
	}

	void Base::resetSystem()
	{
		if (this->system != nullptr)
		{
			for (tovanparticle::Space* space : this->system->getSpaces())
			{
				space->reset();
			}
		}
	}

	void Base::loadSystem()
	{
		if (this->system != nullptr)
		{
			return;
		}
		// A filepath is used as it is, and only an empty one falls back to the filename. Example:
		// filename 'a.p' with dataset directory 'data' gives data/<defaultFolder>/a.p, and
		// filepath 'fx/a.p' gives data/fx/a.p.
		qstr path = this->filepath;
		if (path == "")
		{
			path = (defaultFolder != "" ? qrdir::joinPath(defaultFolder, this->filename) : this->filename);
		}
		if (this->dataset != nullptr && this->dataset->getFileDirectory() != "")
		{
			path = qrdir::joinPath(this->dataset->getFileDirectory(), path);
		}
		this->system = tovanparticle::loadSystem(qrdir::normalize(path), "");
		// The emitters fit the object's current size straight away, without waiting for a
		// "Resized" event.
		this->resizeSystem();
	}

	void Base::resizeSystem()
	{
		if (this->system != nullptr)
		{
			fitEmitters(this->system->getEmitters(), this->getSize());
		}
	}

	void Base::fitEmitters(const qarray<tovanparticle::Emitter*>& emitters, const vekta::Vector2& size)
	{
		if (emitters.size() == 0)
		{
			return;
		}
		const vekta::Vector3 first = emitters.first()->getDimensions();
		// Both factors come from the first emitter. With first 10x20 and size 50x40 the factors
		// are 5 and 2, so the first becomes 50x40 and a 4x6 emitter becomes 20x12. If the first
		// has x 0, factorX is size.x itself, and every emitter's x is set to it outright.
		const float factorX = (first.x > 0.0f ? size.x / first.x : size.x);
		const float factorY = (first.y > 0.0f ? size.y / first.y : size.y);
		for (tovanparticle::Emitter* emitter : emitters)
		{
			vekta::Vector3 dimensions = emitter->getDimensions();
			// A size side of 0 or less keeps that side of every emitter unchanged.
			if (size.x > 0.0f)
			{
				dimensions.x = (first.x > 0.0f ? dimensions.x * factorX : factorX);
			}
			if (size.y > 0.0f)
			{
				dimensions.y = (first.y > 0.0f ? dimensions.y * factorY : factorY);
			}
			emitter->setDimensions(dimensions);
		}
	}

	vekta::Vector2 Base::_getDrawCenter() const
	{
		vekta::Rectangle rect = this->getDrawRect();
		// A draw rect of (10,20,100,50) gives the centre (60,45).
		return vekta::Vector2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f);
	}
}
