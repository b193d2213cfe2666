// Loading a dataset from its XML files: textures and their images, composite images,
// texture groups, object trees, and the two kinds of include.

#include <cstring>
#include <memory>

#include <qxml/Document.h>
#include <qxml/Node.h>
#include <qxml/Property.h>
#include <qxml/_XMLException.h>
#include <quarn/file_could_not_open.h>
#include <quarn/qlog.h>
#include <quarn/qrdir.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovan/tovanUtil.h>

#include "tovanui/Animator.h"
#include "tovanui/CompositeImage.h"
#include "tovanui/Dataset.h"
#include "tovanui/Event.h"
#include "tovanui/EventArgs.h"
#include "tovanui/Image.h"
#include "tovanui/NullImage.h"
#include "tovanui/Object.h"
#include "tovanui/SkinImage.h"
#include "tovanui/Texture.h"
#include "tovanui/TileImage.h"
#include "tovanui/readRectFromXml.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// Source tag passed with __LINE__ to the exceptions thrown in this file.
	static const char* const datasetSource = "src/Dataset";

	// Checked against the stack size before the push, so a chain may reach maxIncludeDepth + 1
	// open files: 32 entries pass the check and become 33.
	const int Dataset::maxIncludeDepth = 32;
	// Counts every file entered in one load, the dataset file itself and repeated files included;
	// only load resets the counter.
	const int Dataset::maxIncludeExpansions = 4096;

	// The geometry attributes, read by the loader itself rather than passed on as properties.
	// Checked for every attribute of every element: by length first, without allocating.
	static bool isGeometryAttribute(const qstr& name)
	{
		const char* text = name.c_str();
		switch (name.size())
		{
		case 1:
			return (text[0] == 'x' || text[0] == 'y' || text[0] == 'w' || text[0] == 'h');
		case 4:
			return (std::memcmp(text, "name", 4) == 0 || std::memcmp(text, "rect", 4) == 0 || std::memcmp(text, "size", 4) == 0);
		case 8:
			return (std::memcmp(text, "position", 8) == 0);
		default:
			return false;
		}
	}

	// Tests presence only, so an attribute given with any value can override a default or a
	// deprecated attribute.
	static bool hasAttribute(qxml::Node* node, const char* name)
	{
		return (node->findPropertyValue(name, true) != nullptr);
	}

	// Takes a file off the include stack however the reading ends.
	class IncludeStackEntry
	{
	public:
		// Pops without pushing. It pairs with _enterFile, which pushes only after all its checks
		// pass, so it must be made right after _enterFile returns; made earlier, a throwing
		// _enterFile would pop another file's entry.
		explicit IncludeStackEntry(qarray<qstr>& stack) : stack(stack) { }
		~IncludeStackEntry() { this->stack.removeLast(); }

	private:
		qarray<qstr>& stack;
	};

	// Loads once: texts first, then the dataset file with its includes, then the cached include
	// documents are closed. On any failure the documents and all resources are dropped before
	// rethrowing, and loaded stays false. A dataset without a file is only marked loaded and
	// updated.
	void Dataset::load()
	{
		if (this->loaded)
		{
			throw _GenericException("Unable to load dataset '" + this->name + "', data already loaded!", "GenericException", datasetSource, __LINE__);
		}
		if (this->filename != "")
		{
			try
			{
				this->loadTexts(this->getTextsPath());
				this->includeStack.clear();
				this->includeExpansions = 0;
				this->readFile(this->filename);
				this->closeXmlDocuments();
			}
			catch (quarn::exception& e)
			{
				qlog::error(logTag, e.getMessage());
				this->closeXmlDocuments();
				// Nothing of a failed load stays behind, so a second load starts clean.
				this->_deleteResources();
				throw quarn::exception(e);
			}
			catch (...)
			{
				this->closeXmlDocuments();
				this->_deleteResources();
				throw;
			}
		}
		this->loaded = true;
		this->update(0.0f);
	}

	// An empty result means the file is within the folder limit; otherwise it holds the reason,
	// which callers append to their messages.
	qstr Dataset::_outsideFolderLimit(const qstr& filename) const
	{
		return this->folderLimit.whyOutside(filename);
	}

	void Dataset::_checkFolderLimit(const qstr& filename, const char* what) const
	{
		qstr outside = this->_outsideFolderLimit(filename);
		if (!outside.empty())
		{
			throw quarn::exception(qstr(what) + " '" + filename + "' " + outside, datasetSource, __LINE__);
		}
	}

	// Checks in order: folder limit, cycle, depth, count. It pushes only when all pass. With
	// [a.xml, b.xml] on the stack, entering a.xml reports "a.xml -> b.xml -> a.xml". The count is
	// raised before the push and never lowered.
	void Dataset::_enterFile(const qstr& filename)
	{
		this->_checkFolderLimit(filename, "File");
		if (this->includeStack.contains(filename))
		{
			throw quarn::exception("Include cycle: " + (this->includeStack + qarray<qstr>({ filename })).joined(" -> "), datasetSource, __LINE__);
		}
		if ((int)this->includeStack.size() > maxIncludeDepth)
		{
			throw quarn::exception(qsprintf("Includes nested deeper than %d files at '", maxIncludeDepth) + filename + "'", datasetSource, __LINE__);
		}
		if (++this->includeExpansions > maxIncludeExpansions)
		{
			throw quarn::exception(qsprintf("More than %d include expansions in one load at '", maxIncludeExpansions) + filename + "'", datasetSource, __LINE__);
		}
		this->includeStack << filename;
	}

	// Normalizes first, so cycle checks compare one spelling per file. The document is local and
	// is freed before the stack entry declared ahead of it pops. The root goes to
	// parseExternalXMLNode, then each child by element name, unknown names included.
	void Dataset::readFile(const qstr& filename)
	{
		qstr path = qrdir::normalize(filename);
		qlog::write(logTag, "Parsing dataset file: " + qlog::escaped(path));
		this->_enterFile(path);
		IncludeStackEntry entry(this->includeStack);
		qxml::Document document(path);
		qxml::Node* root = document.getRoot();
		this->parseExternalXMLNode(root);
		for (qxml::Node* node = root->getFirstChild(); node != nullptr; node = node->getNextSibling())
		{
			if (*node == "Texture")
			{
				this->parseTexture(node);
			}
			else if (*node == "CompositeImage")
			{
				this->parseCompositeImage(node);
			}
			else if (*node == "Object")
			{
				this->parseObjectElement(node);
			}
			else if (*node == "Include")
			{
				// An Include path is relative to the directory of the file that names it.
				this->parseInclude(qrdir::joinPath(qrdir::baseDir(path), node->getString("path")));
			}
			else if (*node == "TextureGroup")
			{
				this->parseTextureGroup(node);
			}
			else
			{
				this->parseExternalXMLNode(node);
			}
		}
	}

	// Textures and images.

	static tovan::Texture::LoadMode parseLoadMode(const qstr& value)
	{
		if (value == "immediate")
		{
			return tovan::Texture::IMMEDIATE;
		}
		if (value == "on_demand")
		{
			return tovan::Texture::ON_DEMAND;
		}
		if (value == "async")
		{
			return tovan::Texture::ASYNC;
		}
		if (value == "async_on_demand")
		{
			return tovan::Texture::ASYNC_ON_DEMAND;
		}
		throw quarn::exception("load_mode '" + value + "' not supported", datasetSource, __LINE__);
	}

	// Registers the texture under its file's base name, then its images. A throw after the texture
	// is stored, such as for a duplicate image name, leaves it in textures.
	void Dataset::parseTexture(qxml::Node* node)
	{
		qstr filename = qrdir::normalize(node->getString("filename"));
		qstr path = qrdir::normalize(qrdir::joinPath(this->fileDirectory, filename));
		this->_checkFolderLimit(path, "Texture file");
		qstr name = qrdir::baseName(filename);
		if (this->textures.hasKey(name))
		{
			throw _ObjectExistsException("Object already exists: " + name + " in " + filename, datasetSource, __LINE__);
		}
		bool prefixImages = node->getBool("prefix_images", true);
		bool managed = node->getBool("managed", isDefaultManagedTextures());
		tovan::Texture::LoadMode mode = getDefaultTextureLoadMode();
		if (hasAttribute(node, "dynamic_load"))
		{
			qlog::warn(logTag, "'dynamic_load' is deprecated. Use 'managed' and 'load_mode' instead.");
			bool dynamicLoad = node->getBool("dynamic_load");
			managed = dynamicLoad;
			// dynamic_load true gives a managed ON_DEMAND texture, false an unmanaged ASYNC one; a
			// load_mode given as well overrides the mode but not managed.
			mode = (dynamicLoad ? tovan::Texture::ON_DEMAND : tovan::Texture::ASYNC);
		}
		if (hasAttribute(node, "load_mode"))
		{
			mode = parseLoadMode(node->getString("load_mode"));
		}
		// Every value is checked before anything is created.
		bool hasFilter = hasAttribute(node, "filter");
		tovan::Texture::Filter filter = tovan::Texture::LINEAR;
		// setFilter is called only when the attribute is given; otherwise the texture keeps its
		// own filter.
		if (hasFilter)
		{
			qstr value = node->getString("filter");
			if (value == "linear")
			{
				filter = tovan::Texture::LINEAR;
			}
			else if (value == "nearest")
			{
				filter = tovan::Texture::NEAREST;
			}
			else
			{
				throw quarn::exception("texture filter '" + value + "' not supported", datasetSource, __LINE__);
			}
		}
		tovan::Texture::AddressMode addressMode = (node->getBool("wrap", false) ? tovan::Texture::WRAP : tovan::Texture::CLAMP);
		qstr localizedPath = this->makeLocalizedTextureName(path);
		// The names alone cannot tell where the file the texture reads lies.
		qstr found = (tovan::renderSystem != nullptr ? tovan::renderSystem->findTextureResource(localizedPath) : qstr());
		if (!found.empty())
		{
			this->_checkFolderLimit(found, "Texture file");
		}
		// A missing render system and a failed creation are both reported as the localized path
		// failing to open.
		tovan::Texture* renderTexture = (tovan::renderSystem != nullptr ? tovan::renderSystem->createTexture(true, localizedPath, mode) : nullptr);
		if (renderTexture == nullptr)
		{
			throw quarn::_file_could_not_open(localizedPath, false, datasetSource, __LINE__);
		}
		Texture* texture = new Texture(path, renderTexture, managed);
		this->textures[name] = texture;
		if (hasFilter)
		{
			texture->setFilter(filter);
		}
		texture->setAddressMode(addressMode);
		// A childless Texture element becomes one image named like the texture. A texture with any
		// child, even one that is not an image, gets no such image.
		if (node->getFirstChild() == nullptr)
		{
			if (this->images.hasKey(name))
			{
				throw _ResourceExistsException(name, "Texture", this, datasetSource, __LINE__);
			}
			// A texture that is not loaded yet has no size: the image takes it once it has.
			bool sized = renderTexture->isLoaded();
			vekta::Rectangle rect(0.0f, 0.0f, sized ? (float)texture->getWidth() : 0.0f, sized ? (float)texture->getHeight() : 0.0f);
			Image* image = new Image(texture, name, rect);
			this->images[name] = image;
			image->dataset = this;
			if (!sized)
			{
				// Left for updateTextures to size once the texture is loaded.
				this->wholeTextureImages << image;
			}
			return;
		}
		for (qxml::Node* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
		{
			bool skin = (*child == "SkinImage");
			if (!skin && *child != "Image")
			{
				continue;
			}
			qstr imageName = child->getString("name");
			// With prefix_images, texture "ui" and image "ok" give "ui/ok".
			if (prefixImages)
			{
				imageName = name + "/" + imageName;
			}
			if (this->images.hasKey(imageName))
			{
				throw _ResourceExistsException(imageName, "Image", this, datasetSource, __LINE__);
			}
			vekta::Rectangle rect = readRectFromXml(child);
			Image* image = nullptr;
			if (skin)
			{
				image = new SkinImage(texture, imageName, rect);
			}
			else
			{
				// Reads tile, or tile_w and tile_h each defaulting to 1; only exactly 1 by 1 gives
				// a plain Image.
				vekta::Vector2 tile = (hasAttribute(child, "tile") ? tovan::strToVector2(child->getString("tile")) :
					vekta::Vector2(child->getFloat("tile_w", 1.0f), child->getFloat("tile_h", 1.0f)));
				if (tile.x == 1.0f && tile.y == 1.0f)
				{
					image = new Image(texture, imageName, rect);
				}
				else
				{
					image = new TileImage(texture, imageName, rect, tile);
				}
			}
			this->images[imageName] = image;
			image->dataset = this;
			// Every other attribute, tile and its parts included, is passed to the image as a
			// property.
			for (qxml::Property* property = child->getFirstProperty(); property != nullptr; property = property->next())
			{
				qstr propertyName = property->getName();
				if (!isGeometryAttribute(propertyName))
				{
					image->setProperty(propertyName, property->getValue());
				}
			}
		}
	}

	// A unique_ptr holds the composite while its references resolve, so a missing image throws
	// without leaking it; the composite is stored only once complete. A name that resolves to
	// something other than an Image is reported as missing.
	void Dataset::parseCompositeImage(qxml::Node* node)
	{
		qstr name = node->getString("name");
		if (this->images.hasKey(name))
		{
			throw _ResourceExistsException(name, "CompositeImage", this, datasetSource, __LINE__);
		}
		vekta::Vector2 size = (hasAttribute(node, "size") ? tovan::strToVector2(node->getString("size")) :
			vekta::Vector2(node->getFloat("w"), node->getFloat("h")));
		std::unique_ptr<CompositeImage> composite(new CompositeImage(name, size));
		for (qxml::Node* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
		{
			if (*child != "ImageRef")
			{
				qlog::warnf(logTag, "Unknown node name '%s' in CompositeImage '%s'.", child->getValue().c_str(), name.c_str());
				continue;
			}
			qstr imageName = child->getString("name");
			Image* image = dynamic_cast<Image*>(this->getImage(imageName));
			if (image == nullptr)
			{
				throw _ResourceNotExistsException(imageName, "Image", this, datasetSource, __LINE__);
			}
			composite->addReference(image, readRectFromXml(child));
		}
		CompositeImage* stored = composite.release();
		this->images[name] = stored;
		stored->dataset = this;
	}

	// Links every ordered pair of distinct names, so three names make six addLink calls.
	// getTexture throws for an unknown name, so the group must come after its textures in reading
	// order. A name listed twice is never linked to itself.
	void Dataset::parseTextureGroup(qxml::Node* node)
	{
		qarray<qstr> names = node->getString("names").split(",", -1, true);
		for (const qstr& first : names)
		{
			for (const qstr& second : names)
			{
				if (first != second)
				{
					this->getTexture(first)->addLink(this->getTexture(second));
				}
			}
		}
	}

	// Includes.

	void Dataset::parseInclude(const qstr& path)
	{
		// While the included file is read, fileDirectory becomes its folder, so its textures and
		// object includes resolve from there; both exits restore the old value. With '*', the star
		// is removed and every listed file ending in the rest is read in sorted order, so "*.xml"
		// reads each .xml file.
		qstr savedDirectory = this->fileDirectory;
		this->fileDirectory = qrdir::normalize(qrdir::baseDir(path));
		try
		{
			if (path.find('*') == std::string::npos)
			{
				this->readFile(path);
			}
			else
			{
				qstr pattern = qrdir::baseName(path).replaced("*", "");
				for (const qstr& file : qrdir::files(this->fileDirectory, true).sorted())
				{
					if (file.endsWith(pattern))
					{
						this->readFile(file);
					}
				}
			}
		}
		catch (...)
		{
			this->fileDirectory = savedDirectory;
			throw;
		}
		this->fileDirectory = savedDirectory;
	}

	void Dataset::parseObjectInclude(const qstr& path, Object* parent, const qstr& namePrefix, const qstr& nameSuffix, const vekta::Vector2& offset)
	{
		// Without '*', one file is read with the given prefix, suffix and offset.
		if (path.find('*') == std::string::npos)
		{
			this->parseObjectIncludeFile(path, parent, namePrefix, nameSuffix, offset);
			return;
		}
		qstr directory = qrdir::baseDir(path);
		qstr filePart = qrdir::baseName(path);
		size_t star = filePart.find('*');
		qstr head = filePart.substr(0, star);
		qstr tail = filePart.substr(star + 1);
		// A selection by pattern takes neither the offset nor the names' prefix and suffix.
		for (const qstr& file : qrdir::files(directory).sorted())
		{
			// A file must start with the text before the star and end with the text after it, and
			// be long enough for both without overlap: "btn_*.xml" matches "btn_ok.xml" and
			// "btn_.xml" but not "btn.xml".
			if (file.size() >= head.size() + tail.size() && file.startsWith(head) && file.endsWith(tail))
			{
				this->parseObjectIncludeFile(qrdir::joinPath(directory, file), parent, "", "", vekta::Vector2(0.0f, 0.0f));
			}
		}
	}

	// Reads only top-level Object and Animator elements and skips any other, Include among them.
	// The document comes from the per-load cache, so a file included several times is parsed once.
	void Dataset::parseObjectIncludeFile(const qstr& path, Object* parent, const qstr& namePrefix, const qstr& nameSuffix, const vekta::Vector2& offset)
	{
		qstr filename = qrdir::normalize(path);
		qlog::write(logTag, "Parsing object include file: " + qlog::escaped(filename));
		this->_enterFile(filename);
		IncludeStackEntry entry(this->includeStack);
		qxml::Node* root = this->openXmlDocument(filename)->getRoot();
		for (qxml::Node* node = root->getFirstChild(); node != nullptr; node = node->getNextSibling())
		{
			if (*node == "Object" || *node == "Animator")
			{
				this->parseObject(node, parent, namePrefix, nameSuffix, offset);
			}
		}
	}

	// Keyed by normalized filename; the dataset owns each document until closeXmlDocuments.
	qxml::Document* Dataset::openXmlDocument(const qstr& filename)
	{
		qxml::Document* document = this->includeDocuments.tryGet(filename, nullptr);
		if (document == nullptr)
		{
			document = new qxml::Document(filename);
			this->includeDocuments[filename] = document;
		}
		return document;
	}

	void Dataset::closeXmlDocuments()
	{
		// load calls this on success and on failure, so no cached document outlives a load.
		for (const auto& entry : this->includeDocuments)
		{
			delete entry.second;
		}
		this->includeDocuments.clear();
	}

	// Objects and animators.

	void Dataset::parseObjectElement(qxml::Node* node)
	{
		// A top-level object has no parent, no name affixes and no offset.
		this->parseObject(node, nullptr, "", "", vekta::Vector2(0.0f, 0.0f));
	}

	BaseObject* Dataset::parseObject(qxml::Node* node, Object* parent, const qstr& namePrefix, const qstr& nameSuffix, const vekta::Vector2& offset)
	{
		// An Include among objects places its file's top objects at its own position, replacing
		// the offset passed in rather than adding to it, under the same parent. Its path is joined
		// to fileDirectory, not to the folder of an object include file.
		if (*node == "Include")
		{
			vekta::Vector2 includeOffset = (hasAttribute(node, "position") ? tovan::strToVector2(node->getString("position")) :
				vekta::Vector2(node->getFloat("x", 0.0f), node->getFloat("y", 0.0f)));
			// The inner prefix goes first and the outer suffix first: names read inside out.
			qstr prefix = node->getString("name_prefix", "") + namePrefix;
			// With an outer include of prefix "a_" and suffix "_1" around an inner one of "b_" and
			// "_2", object "ok" becomes "b_a_ok_1_2".
			qstr suffix = nameSuffix + node->getString("name_suffix", "");
			qstr path = qrdir::joinPath(this->fileDirectory, node->getString("path"));
			this->parseObjectInclude(path, parent, prefix, suffix, includeOffset);
			return nullptr;
		}
		qstr type = node->getString("type");
		bool isObject = (*node == "Object");
		if (!isObject && *node != "Animator")
		{
			return nullptr;
		}
		const char* givenName = node->findPropertyValue("name", true);
		// An unnamed element gets a name generated from its type, without prefix or suffix.
		qstr name = (givenName != nullptr ? namePrefix + givenName + nameSuffix : tovan::generateName(type));
		// Animators keep this unit rect; only objects read geometry and take the offset.
		vekta::Rectangle rect(0.0f, 0.0f, 1.0f, 1.0f);
		if (isObject)
		{
			rect = readRectFromXml(node);
			rect += offset;
		}
		// Objects and animators share one name space, as in registerObjects.
		if (this->objects.hasKey(name) || this->animators.hasKey(name))
		{
			throw _ResourceExistsException(name, "Object", this, datasetSource, __LINE__);
		}
		BaseObject* created = (isObject ? (BaseObject*)createObject(type, name) : (BaseObject*)createAnimator(type, name));
		if (created == nullptr)
		{
			// Types the factories do not know go to createObjectFromUnknownClass; a nullptr from
			// it as well is an error.
			created = this->createObjectFromUnknownClass(node, name, rect);
			if (created == nullptr)
			{
				throw qxml::_XMLException("Unknown class detected in XML file: " + type, node, datasetSource, __LINE__);
			}
		}
		Object* object = dynamic_cast<Object*>(created);
		Animator* animator = dynamic_cast<Animator*>(created);
		// The result must be an Object or an Animator; anything else is deleted before the throw.
		if (object == nullptr && animator == nullptr)
		{
			delete created;
			throw qxml::_XMLException("Unknown class detected in XML file: " + type, node, datasetSource, __LINE__);
		}
		// Owned by the dataset from here on, so that a later error cannot lose it.
		if (object != nullptr)
		{
			object->setRect(rect);
			this->objects[name] = object;
		}
		else
		{
			this->animators[name] = animator;
		}
		created->dataset = this;
		EventArgs args(this);
		// The registration event fires before the parent link is made and the properties are set.
		created->notifyEvent(Event::RegisteredInDataset, &args);
		// The first object created in reading order becomes the root.
		if (object != nullptr && this->root == nullptr)
		{
			this->root = object;
		}
		if (parent != nullptr)
		{
			parent->addChild(created);
		}
		// Non-geometry attributes, type included, become properties, applied after registration
		// and parenting.
		for (qxml::Property* property = node->getFirstProperty(); property != nullptr; property = property->next())
		{
			qstr propertyName = property->getName();
			if (!isGeometryAttribute(propertyName))
			{
				created->setProperty(propertyName, property->getValue());
			}
		}
		if (object != nullptr)
		{
			for (qxml::Node* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
			{
				// Children keep the name affixes but take no offset; only the top objects of an
				// include file are moved.
				this->parseObject(child, object, namePrefix, nameSuffix, vekta::Vector2(0.0f, 0.0f));
			}
		}
		return created;
	}

	// References from other datasets.

	void Dataset::_releaseForeignReferences()
	{
		// While the library stops every dataset goes; nothing is left to point anywhere.
		if (destroying)
		{
			return;
		}
		// In each other dataset, composite images that reference this dataset's images are pointed
		// at that dataset's nullImage, and its objects release images from this one.
		for (const auto& entry : getDatasets())
		{
			Dataset* other = entry.second;
			if (other == this)
			{
				continue;
			}
			for (const auto& imageEntry : other->images)
			{
				CompositeImage* composite = dynamic_cast<CompositeImage*>(imageEntry.second);
				if (composite != nullptr)
				{
					composite->replaceImagesOfDataset(this, other->nullImage);
				}
			}
			for (const auto& objectEntry : other->objects)
			{
				objectEntry.second->_releaseImagesOf(this);
			}
		}
	}
}
