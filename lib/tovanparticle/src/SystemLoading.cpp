// Reading a system from its file, resolving the references it makes, and cloning it.

#include "tovanparticle/System.h"

#include <memory>

#include <qxml/Document.h>
#include <qxml/Node.h>
#include <qxml/Property.h>
#include <quarn/qlog.h>
#include <quarn/qrdir.h>

#include "tovanparticle/Affector.h"
#include "tovanparticle/Emitter.h"
#include "tovanparticle/Space.h"
#include "tovanparticle/Texture.h"
#include "tovanparticle/tovanparticleMain.h"

namespace tovanparticle
{
	// The source name given to the exceptions thrown while loading.
	static const char* const systemSource = "System";

	// Registers the texture; a record nobody else keeps is deleted when the name is refused.
	static void addTextureOrDrop(System* system, Texture* texture, const qstr& name)
	{
		if (!system->addTexture(texture, name) && texture != nullptr && !texture->cached)
		{
			delete texture;
		}
	}

	void System::load()
	{
		// The same message is logged for an empty filename.
		if (this->filename == "" || this->loaded)
		{
			qlog::write(logTag, "Already loaded: " + this->filename);
			return;
		}
		qlog::write(logTag, "Loading system: " + this->filename);
		// The system is marked loaded before reading, so a second call returns at once whatever
		// the reading did.
		this->loaded = true;
		qxml::Document document(this->filename);
		qxml::Node* root = document.getRoot();
		// The name is cleared so a name property from the root wins; otherwise it comes from the
		// first part of the filename split at dots.
		this->name = "";
		for (qxml::Property* property = root->getFirstProperty(); property != nullptr; property = property->next())
		{
			// Only the base properties are read from the root.
			ActiveObject::setProperty(property->getName(), property->getValue());
		}
		if (this->name == "")
		{
			qarray<qstr> parts = this->filename.rsplit(".", -1, true);
			this->name = (parts.size() > 0 ? parts.first() : qstr(""));
		}
		for (qxml::Node* child = root->getFirstChild(); child != nullptr; child = child->getNextSibling())
		{
			if (*child == "Space")
			{
				this->_loadSpace(child);
			}
			else if (*child == "Affector")
			{
				this->_loadAffector(child, nullptr);
			}
			else if (*child == "Texture")
			{
				this->_loadTexture(child, nullptr);
			}
		}
		// References are resolved after all children are read, so spaces, affectors and textures
		// may come in any order in the file.
		this->_resolveReferences();
		this->_checkLimits();
	}

	void System::_checkLimits()
	{
		// The sum is a long long, so many large limits cannot overflow it; for example, three
		// limits of 40000 add up to 120000, over 100000, and only warn.
		long long limits = 0;
		for (Space* space : this->spaces)
		{
			for (Emitter* emitter : space->getEmitters())
			{
				limits += emitter->getLimit();
			}
		}
		if (limits > particleBudget)
		{
			qlog::warnf(logTag, "Particle system '%s': its emitters' limits add up to %lld particles, over the budget of %d it holds at once!",
				this->filename.c_str(), limits, particleBudget);
		}
	}

	void System::_loadSpace(qxml::Node* node)
	{
		// The space joins the system before its properties are read, and its name comes from them.
		Space* space = new Space("");
		this->addSpace(space);
		for (qxml::Property* property = node->getFirstProperty(); property != nullptr; property = property->next())
		{
			space->setProperty(property->getName(), property->getValue());
		}
		for (qxml::Node* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
		{
			if (*child == "Emitter")
			{
				this->_loadEmitter(child, space);
			}
			else if (*child == "Affector")
			{
				this->_loadAffector(child, space);
			}
		}
	}

	void System::_loadEmitter(qxml::Node* node, Space* space)
	{
		Emitter* emitter = new Emitter("");
		space->addEmitter(emitter);
		for (qxml::Property* property = node->getFirstProperty(); property != nullptr; property = property->next())
		{
			emitter->setProperty(property->getName(), property->getValue());
		}
		for (qxml::Node* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
		{
			if (*child == "Texture")
			{
				this->_loadTexture(child, emitter);
			}
		}
	}

	Affector* System::_createAffector(const qmap<qstr, qstr>& attributes)
	{
		qstr type = attributes.tryGet("type", "");
		// An unknown type throws before anything is made.
		AffectorFactory factory = affectorFactories.tryGet(type, nullptr);
		if (factory == nullptr)
		{
			throw quarn::exception("Affector type '" + type + " does not exist!", systemSource, 379);
		}
		Affector* affector = factory(attributes.tryGet("name", ""));
		this->addAffector(affector);
		// The stored attributes carry the name the affector ended up with, so a copy of the system
		// makes it again under the same name.
		qmap<qstr, qstr> stored = attributes;
		stored["name"] = affector->getName();
		this->affectorAttributes[affector] = stored;
		// In name order, whatever the file's order.
		for (const auto& entry : stored)
		{
			if (entry.first != "type")
			{
				affector->setProperty(entry.first, entry.second);
			}
		}
		return affector;
	}

	void System::_loadAffector(qxml::Node* node, Space* space)
	{
		qstr name;
		const char* type = node->findPropertyValue("type", true);
		const char* reference = node->findPropertyValue("reference", true);
		if (type != nullptr)
		{
			qmap<qstr, qstr> attributes;
			for (qxml::Property* property = node->getFirstProperty(); property != nullptr; property = property->next())
			{
				attributes[property->getName()] = property->getValue();
			}
			// An affector with timings is made from the type of the same name with "Timed"
			// appended.
			if (attributes.hasKey("timings"))
			{
				attributes["type"] = attributes["type"] + "Timed";
			}
			// An affector at the top level is only made; one inside a space is also recorded by
			// name, and _resolveReferences attaches it.
			name = this->_createAffector(attributes)->getName();
		}
		else if (reference != nullptr)
		{
			name = reference;
		}
		else
		{
			return;
		}
		if (space != nullptr)
		{
			this->spaceAffectorReferences[space] << name;
		}
	}

	void System::_loadTexture(qxml::Node* node, Emitter* emitter)
	{
		qstr name;
		const char* filename = node->findPropertyValue("filename", true);
		const char* reference = node->findPropertyValue("reference", true);
		if (filename != nullptr)
		{
			// The name defaults to the filename, and the path is taken relative to the system
			// file's directory.
			name = node->getString("name", filename);
			qstr path = qrdir::joinPath(qrdir::baseDir(this->filename), filename);
			addTextureOrDrop(this, loadTexture(path, node->getBool("cached", false)), name);
		}
		else if (reference != nullptr)
		{
			name = reference;
		}
		else
		{
			return;
		}
		if (emitter != nullptr)
		{
			// The emitter gets its texture by name only when references are resolved.
			this->emitterTextureReferences[emitter] = name;
		}
	}

	void System::_resolveReferences()
	{
		for (Space* space : this->spaces)
		{
			for (const qstr& name : this->spaceAffectorReferences.tryGet(space, qarray<qstr>()))
			{
				Affector* affector = this->getAffector(name);
				if (affector == nullptr)
				{
					throw quarn::exception("Affector reference '" + name + "' does not exist!", systemSource, 302);
				}
				space->addAffector(affector);
			}
		}
		for (Space* space : this->spaces)
		{
			for (Emitter* emitter : space->getEmitters())
			{
				auto reference = this->emitterTextureReferences.find(emitter);
				if (reference == this->emitterTextureReferences.end())
				{
					continue;
				}
				Texture* texture = this->textures.tryGet(reference->second, nullptr);
				if (texture == nullptr)
				{
					throw quarn::exception("Texture reference '" + reference->second + "' does not exist!", systemSource, 314);
				}
				// The emitter is given the render texture held in the record.
				emitter->setTexture(texture->texture);
			}
		}
	}

	System::System(const System& other) :
		ActiveObject(other), AffectorContainer(), filename(other.filename), loaded(other.loaded), particleCount(0), preUpdateWork(0),
		budgetsWarned(0)
	{
		// Textures are loaded again, affectors made again from their attributes, and spaces and
		// emitters copied with their settings. References are copied by name and resolved against
		// this system's own objects. If any step throws, everything built so far is deleted and
		// the exception goes on.
		try
		{
			for (const auto& entry : other.textures)
			{
				// Each texture is loaded again from its filename and cached flag; the other
				// system's record is not shared.
				Texture* texture = (entry.second != nullptr ? loadTexture(entry.second->filename, entry.second->cached) : nullptr);
				addTextureOrDrop(this, texture, entry.first);
			}
			for (Affector* affector : other.affectors)
			{
				// Only what loading made can be made again; the loaded systems have nothing else.
				auto attributes = other.affectorAttributes.find(affector);
				if (attributes != other.affectorAttributes.end())
				{
					this->_createAffector(attributes->second);
				}
			}
			for (Space* otherSpace : other.spaces)
			{
				Space* space = new Space(*otherSpace);
				this->addSpace(space);
				auto references = other.spaceAffectorReferences.find(otherSpace);
				if (references != other.spaceAffectorReferences.end())
				{
					this->spaceAffectorReferences[space] = references->second;
				}
				for (Emitter* otherEmitter : otherSpace->getEmitters())
				{
					Emitter* emitter = new Emitter(*otherEmitter);
					space->addEmitter(emitter);
					auto reference = other.emitterTextureReferences.find(otherEmitter);
					if (reference != other.emitterTextureReferences.end())
					{
						this->emitterTextureReferences[emitter] = reference->second;
					}
				}
			}
			this->_resolveReferences();
		}
		catch (...)
		{
			this->_clear();
			throw;
		}
	}
}
