/*
 * Base render system. It tracks whether it was created, its options, the depth flags and the list
 * of live textures, which each texture joins and leaves on its own. It builds the projection and
 * modelview matrices and hands them to the device hooks. It draws rectangles through render(), and
 * it finds and creates textures in the requested load mode. Features this level has no device for
 * log a warning and return null. create() must succeed before destroy() does anything. destroy()
 * deletes every registered texture, and the destructor first stops queued async loads and waits
 * for the loader.
 */
#include "tovan/RenderSystem.h"

#include <quarn/File.h>
#include <quarn/FileBase.h>
#include <quarn/Resource.h>
#include <quarn/qlog.h>

#include "RenderState.h"
#include "tovan/AsyncTextureLoader.h"
#include "tovan/SystemInfo.h"
#include "tovan/Window.h"
#include "tovan/tovanMain.h"

namespace tovan
{
	// No filter or address mode has been applied yet.
	static const int noValueYet = 2147483647;

	// Long-lived buffers of the rectangle helpers, so outline drawing allocates nothing.
	static PlainVertex rectVertices[5];
	// drawTexturedRect fills only four of these five places, since a triangle strip needs four
	// corners.
	static TexturedVertex texturedRectVertices[5];

	// Counts the primitives that a vertex count makes for each operation. For example, 7 vertices
	// make 2 triangles as a list, 5 as a strip or fan, 3 lines as a list and 6 as a strip. An
	// operation the switch does not name gives 0.
	int getPrimitiveCount(RenderOperation operation, int vertexCount)
	{
		int result = 0;
		switch (operation)
		{
		case TRIANGLE_LIST:		result = vertexCount / 3;	break;
		case TRIANGLE_STRIP:	result = vertexCount - 2;	break;
		case TRIANGLE_FAN:		result = vertexCount - 2;	break;
		case LINE_LIST:			result = vertexCount / 2;	break;
		case LINE_STRIP:		result = vertexCount - 1;	break;
		case POINT_LIST:		result = vertexCount;		break;
		}
		// Too few vertices make no primitive, never a negative count.
		return (result > 0 ? result : 0);
	}

	// Names the options that are on, joined by commas, or gives "none". The depth buffer is the
	// only option it names.
	qstr RenderSystem::Options::toString() const
	{
		qarray<qstr> names;
		if (this->depthBuffer)
		{
			names.push_back("depth-buffer");
		}
		return (names.size() > 0 ? names.joined(",") : qstr("none"));
	}

	// Texture filter and address mode start at the noValueYet marker rather than at any real
	// filter or mode.
	RenderSystem::RenderSystem() : name("Generic"), created(false), depthBufferEnabled(false),
		depthBufferWriteEnabled(false), state(nullptr), textureFilter((Texture::Filter)noValueYet),
		textureAddressMode((Texture::AddressMode)noValueYet)
	{
	}

	// Queued async loads are unloaded first, which marks them discarded, and then the loader is
	// waited for. This happens before destroy() deletes the textures.
	RenderSystem::~RenderSystem()
	{
		if (AsyncTextureLoader::isRunning())
		{
			qarray<Texture*> current = this->textures;
			for (Texture* texture : current)
			{
				if (texture->isAsyncLoadQueued())
				{
					texture->unload();
				}
			}
			AsyncTextureLoader::waitForIdle(0.0f);
		}
		// The call is qualified, so this class's destroy() is the one that runs.
		RenderSystem::destroy();
		delete this->state;
		this->state = nullptr;
	}

	// Only the first call sets anything up. A repeat call just resets the device state record,
	// when one exists, and returns false. Depth testing and depth writes start off whatever the
	// options say; setDepthBuffer turns them on later.
	bool RenderSystem::create(Options options)
	{
		if (this->created)
		{
			if (this->state != nullptr)
			{
				this->state->reset();
			}
			return false;
		}
		qlog::writef(logTag, "Creating rendersystem: '%s' (options: %s)", this->name.c_str(), options.toString().c_str());
		this->options = options;
		this->created = true;
		this->depthBufferEnabled = false;
		this->depthBufferWriteEnabled = false;
		return true;
	}

	// Returns false when not created. It deletes every registered texture and clears the created
	// and depth flags, so a later create() starts fresh.
	bool RenderSystem::destroy()
	{
		if (!this->created)
		{
			return false;
		}
		qlog::writef(logTag, "Destroying rendersystem '%s'.", this->name.c_str());
		// Each texture removes itself from the list as it is deleted.
		qarray<Texture*> current = this->textures;
		for (Texture* texture : current)
		{
			delete texture;
		}
		this->created = false;
		this->depthBufferEnabled = false;
		this->depthBufferWriteEnabled = false;
		return true;
	}

	void RenderSystem::reset()
	{
		qlog::write(logTag, "Resetting rendersystem.");
	}

	// Reports a single mode: the display size from the system info, at an assumed 60.
	qarray<RenderSystem::DisplayMode> RenderSystem::getSupportedDisplayModes()
	{
		SystemInfo info = getSystemInfo();
		DisplayMode mode;
		mode.width = (int)info.displayResolution.x;
		mode.height = (int)info.displayResolution.y;
		mode.refreshRate = 60;
		qarray<DisplayMode> result;
		result.push_back(mode);
		return result;
	}

	// Caps are set up on the first request, and a maxTextureSize of 0 means "not set up yet". A
	// device that reports 0 is therefore asked again on every call.
	RenderSystem::Caps RenderSystem::getCaps()
	{
		if (this->caps.maxTextureSize == 0)
		{
			this->_setupCaps();
		}
		return this->caps;
	}

	void RenderSystem::setViewport(const vekta::Rectangle& rect)
	{
		this->viewport = rect;
	}

	Texture* RenderSystem::getRenderTarget()
	{
		qlog::warnf(logTag, "Render targets are not implemented in render system '%s'!", this->name.c_str());
		return nullptr;
	}

	void RenderSystem::setRenderTarget(Texture*)
	{
		qlog::warnf(logTag, "Render targets are not implemented in render system '%s'!", this->name.c_str());
	}

	void RenderSystem::setVertexShader(VertexShader*)
	{
		qlog::warnf(logTag, "Vertex shaders are not implemented in render system '%s'!", this->name.c_str());
	}

	void RenderSystem::setPixelShader(PixelShader*)
	{
		qlog::warnf(logTag, "Pixel shaders are not implemented in render system '%s'!", this->name.c_str());
	}

	// Refused with an error unless create() was given the depth-buffer option; in that case both
	// flags stay as they were.
	void RenderSystem::setDepthBuffer(bool enabled, bool writeEnabled)
	{
		if (!this->options.depthBuffer)
		{
			qlog::error(logTag, "Cannot change depth-buffer state, RenderSystem was not created with this option!");
			return;
		}
		this->depthBufferEnabled = enabled;
		this->depthBufferWriteEnabled = writeEnabled;
	}

	PixelShader* RenderSystem::createPixelShaderFromResource(const qstr&)
	{
		qlog::warnf(logTag, "Pixel shaders are not implemented in render system '%s'!", this->name.c_str());
		return nullptr;
	}

	PixelShader* RenderSystem::createPixelShader()
	{
		qlog::warnf(logTag, "Pixel shaders are not implemented in render system '%s'!", this->name.c_str());
		return nullptr;
	}

	VertexShader* RenderSystem::createVertexShaderFromResource(const qstr&)
	{
		qlog::warnf(logTag, "Vertex shaders are not implemented in render system '%s'!", this->name.c_str());
		return nullptr;
	}

	VertexShader* RenderSystem::createVertexShader()
	{
		qlog::warnf(logTag, "Vertex shaders are not implemented in render system '%s'!", this->name.c_str());
		return nullptr;
	}

	Image* RenderSystem::takeScreenshot(Image::Format)
	{
		qlog::warnf(logTag, "Screenshots are not implemented in render system '%s'!", this->name.c_str());
		return nullptr;
	}

	// Presenting is left to the window; without a window, nothing happens.
	void RenderSystem::presentFrame()
	{
		if (window != nullptr)
		{
			window->presentFrame();
		}
	}

	void RenderSystem::_setResolution(int, int, bool)
	{
		qlog::warnf(logTag, "Changing resolutions is not implemented in render system '%s'!", this->name.c_str());
	}

	// The stored rectangle keeps the value asked for. Only the matrix built from it is shifted by
	// the device's pixel offset, converted from pixels into projection units. For example, a
	// 0,0,800,600 rectangle in an 800x600 window with an offset of 0.5 moves x by 800*0.5/800 =
	// 0.5, and y by the same.
	void RenderSystem::setOrthoProjection(const vekta::Rectangle& rect)
	{
		this->orthoProjection = rect;
		float offset = this->getPixelOffset();
		vekta::Rectangle projection = rect;
		if (window != nullptr)
		{
			float windowWidth = (float)window->getWidth();
			float windowHeight = (float)window->getHeight();
			// A window without area has no pixels to align to.
			if (windowWidth > 0.0f && windowHeight > 0.0f)
			{
				projection.x -= rect.width * offset / windowWidth;
				projection.y -= rect.height * offset / windowHeight;
			}
		}
		this->projectionMatrix.setOrthoProjection(projection);
		this->_setDeviceProjectionMatrix(this->projectionMatrix);
	}

	// Multiplies the modelview matrix on the right by a translation. Only entries 12 to 15 change:
	// each gains x, y and z times the matching entries of the first three groups of four. For the
	// identity, translate(3,4,5) sets entries 12 to 14 to 3, 4 and 5. The new matrix then goes to
	// the device.
	void RenderSystem::translate(float x, float y, float z)
	{
		float* m = this->modelviewMatrix.data;
		for (int i = 0; i < 4; ++i)
		{
			m[12 + i] = x * m[i] + y * m[4 + i] + z * m[8 + i] + m[12 + i];
		}
		this->_setDeviceModelviewMatrix(this->modelviewMatrix);
	}

	// Places a vertex on the z = 0 plane.
	static void setPosition(PlainVertex& vertex, float x, float y)
	{
		vertex.x = x;
		vertex.y = y;
		vertex.z = 0.0f;
	}

	static void setPosition(TexturedVertex& vertex, float x, float y, float u, float v)
	{
		vertex.x = x;
		vertex.y = y;
		vertex.z = 0.0f;
		vertex.u = u;
		vertex.v = v;
	}

	// Draws an outline as a closed line strip. The fifth vertex repeats the first so that the
	// closing edge is drawn: five vertices give four lines.
	void RenderSystem::drawRect(const vekta::Rectangle& rect, Color color)
	{
		setPosition(rectVertices[0], rect.x, rect.y);
		setPosition(rectVertices[1], rect.x + rect.width, rect.y);
		setPosition(rectVertices[2], rect.x + rect.width, rect.y + rect.height);
		setPosition(rectVertices[3], rect.x, rect.y + rect.height);
		setPosition(rectVertices[4], rect.x, rect.y);
		this->render(LINE_STRIP, rectVertices, 5, color);
	}

	// Corners go in the zigzag order a triangle strip needs, giving two triangles that share the
	// diagonal from the second corner to the third.
	void RenderSystem::drawFilledRect(const vekta::Rectangle& rect, Color color)
	{
		setPosition(rectVertices[0], rect.x, rect.y);
		setPosition(rectVertices[1], rect.x + rect.width, rect.y);
		setPosition(rectVertices[2], rect.x, rect.y + rect.height);
		setPosition(rectVertices[3], rect.x + rect.width, rect.y + rect.height);
		this->render(TRIANGLE_STRIP, rectVertices, 4, color);
	}

	// Uses the same strip as drawFilledRect, with src giving each corner's texture coordinates. It
	// calls the render overload that takes no colour.
	void RenderSystem::drawTexturedRect(const vekta::Rectangle& rect, const vekta::Rectangle& src)
	{
		setPosition(texturedRectVertices[0], rect.x, rect.y, src.x, src.y);
		setPosition(texturedRectVertices[1], rect.x + rect.width, rect.y, src.x + src.width, src.y);
		setPosition(texturedRectVertices[2], rect.x, rect.y + rect.height, src.x, src.y + src.height);
		setPosition(texturedRectVertices[3], rect.x + rect.width, rect.y + rect.height, src.x + src.width, src.y + src.height);
		this->render(TRIANGLE_STRIP, texturedRectVertices, 4);
	}

	// Tries the name as given, then the name plus each texture extension, then the name with its
	// extension replaced by each one. The first that exists wins, and an empty string means none
	// exists. For example, if the list holds ".png", "a.bmp" tries a.bmp, then a.bmp.png, then
	// a.png. Resources are checked through their full path, but the name returned stays as given.
	qstr RenderSystem::_findTextureName(const qstr& filename, bool fromResource)
	{
		auto exists = [fromResource](const qstr& candidate)
		{
			return quarn::File::exists(fromResource ? quarn::Resource::makeFullPath(candidate) : candidate, true);
		};
		if (exists(filename))
		{
			return filename;
		}
		qarray<qstr> extensions = textureExtensions;
		for (const qstr& extension : extensions)
		{
			if (exists(filename + extension))
			{
				return (filename + extension);
			}
		}
		// Tried only when the name had an extension to strip; otherwise the candidates from the
		// loop above would be tested again.
		qstr base = quarn::FileBase::withoutExtension(filename);
		if (base != filename)
		{
			for (const qstr& extension : extensions)
			{
				if (exists(base + extension))
				{
					return (base + extension);
				}
			}
		}
		return "";
	}

	qstr RenderSystem::findTextureResource(const qstr& filename)
	{
		return this->_findTextureName(filename, true);
	}

	qstr RenderSystem::findTextureFile(const qstr& filename)
	{
		return this->_findTextureName(filename, false);
	}

	// The name is resolved first, so a missing file costs no device texture. The texture is
	// registered as immutable and then loaded now, queued for the async loader (both async modes),
	// or left for loading on demand. Any failure deletes the texture, which also removes it from
	// the texture list, and returns null.
	Texture* RenderSystem::createTexture(bool fromResource, const qstr& filename, Texture::LoadMode loadMode)
	{
		qstr found = (fromResource ? this->findTextureResource(filename) : this->findTextureFile(filename));
		if (found == "")
		{
			return nullptr;
		}
		Texture* texture = this->_deviceCreateTexture(fromResource);
		if (texture == nullptr)
		{
			return nullptr;
		}
		bool ok = texture->create(found, Texture::IMMUTABLE, loadMode);
		if (ok)
		{
			switch (loadMode)
			{
			case Texture::IMMEDIATE:
				ok = texture->load();
				break;
			case Texture::ASYNC:
			case Texture::ASYNC_ON_DEMAND:
				ok = texture->loadAsync();
				break;
			case Texture::ON_DEMAND:
				break;
			}
		}
		if (!ok)
		{
			delete texture;
			return nullptr;
		}
		return texture;
	}
}
