/*
 * Shows a Theora clip in an image box. When updateFrame finds no clip but a video name, it calls
 * createClip. createClip picks an output mode from the render system's native format, opens the
 * clip through _openClip, and makes two frame textures and an optional sound. It then gives the
 * clip a timer, which the sound drives when there is a player. Each later updateFrame writes the
 * due frame into the texture not shown last and points the box at it. destroyResources undoes all
 * of this, and every object sits in the shared live list from construction to destruction.
 */
#include "tovanvideo/VideoObject.h"

#include <algorithm>
#include <memory>

#include <mirl/AudioManager.h>
#include <mirl/Category.h>
#include <mirl/Player.h>
#include <mirl/Sound.h>
#include <mirl/mirlMain.h>
#include <quarn/FileBase.h>
#include <quarn/Resource.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <quarn/qrdir.h>
#include <theoraplayback/Exception.h>
#include <theoraplayback/FrameQueue.h>
#include <theoraplayback/MemoryFileDataSource.h>
#include <theoraplayback/OutputMode.h>
#include <theoraplayback/TovanVideoDataSource.h>
#include <theoraplayback/VideoClip.h>
#include <theoraplayback/VideoFrame.h>
#include <theoraplayback/VideoManager.h>
#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/tovanMain.h>
#include <tovanui/Dataset.h>
#include <tovanui/Image.h>
#include <tovanui/NullImage.h>
#include <tovanui/Texture.h>

#include "LiveObjects.h"
#include "tovanvideo/AudioVideoTimer.h"
#include "tovanvideo/VideoTimer.h"
#include "tovanvideo/tovanvideoMain.h"

namespace tovanvideo
{
	namespace
	{
		// Clips below this size are read into memory so that the workers never wait on the disk.
		const int preloadLimit = 67108864;

		// The output mode that writes the render system's native format as it is; 0 for none.
		int outputModeOf(int nativeFormat)
		{
			using namespace theoraplayback;
			// Three-byte RGB and BGR have no mode of their own and take the RGBX and BGRX modes;
			// any other format gives TH_UNDEFINED, which createClip refuses.
			switch (nativeFormat)
			{
			case tovan::Image::RGBA: return TH_RGBA;
			case tovan::Image::ARGB: return TH_ARGB;
			case tovan::Image::BGRA: return TH_BGRA;
			case tovan::Image::ABGR: return TH_ABGR;
			case tovan::Image::RGBX: return TH_RGBX;
			case tovan::Image::XRGB: return TH_XRGB;
			case tovan::Image::BGRX: return TH_BGRX;
			case tovan::Image::XBGR: return TH_XBGR;
			case tovan::Image::RGB: return TH_RGBX;
			case tovan::Image::BGR: return TH_BGRX;
			case tovan::Image::GRAYSCALE: return TH_GREY;
			default: return TH_UNDEFINED;
			}
		}

		// Smallest power of two not below the value: 300 gives 512, 512 stays 512, and 0 or less
		// gives 1.
		int nextPowerOfTwo(int value)
		{
			int power = 1;
			while (power < value)
			{
				power *= 2;
			}
			return power;
		}

		bool hasVideoEnding(const qstr& path)
		{
			return path.endsWith(".ogg") || path.endsWith(".ogv") || path.endsWith(".mp4");
		}
	}

	VideoObject::VideoObject(const qstr& name) : tovanui::ImageBox(name)
	{
		this->_register();
	}

	// Only settings are copied; clip, timer, textures, images, sound, player, audioName and
	// syncOffset keep their defaults, so the copy opens its own clip at its first updateFrame.
	VideoObject::VideoObject(const VideoObject& other) :
		tovanui::ImageBox(other), prevDone(other.prevDone), alpha(other.alpha), loop(other.loop), videoName(other.videoName),
		blendMode(other.blendMode), speed(other.speed), alphaPauseThreshold(other.alphaPauseThreshold),
		initialPrecacheFactor(other.initialPrecacheFactor), initialPrecacheTimeout(other.initialPrecacheTimeout)
	{
		// The other's frame images are its own; the copy starts without a picture.
		if (other.images.contains(other.image))
		{
			// The base copy shares the other's image pointer, but a frame image dies with the
			// other object, so the copy shows none.
			this->image = nullptr;
			this->imageName = "null";
		}
		this->_register();
	}

	// Leaves the live list before freeing anything, so the list never holds a half-destroyed
	// object; every failure is caught and logged.
	VideoObject::~VideoObject()
	{
		try
		{
			qmutex::ScopeLock lock(&liveObjectsMutex());
			if (liveObjects().contains(this))
			{
				liveObjects().remove(this);
			}
			else
			{
				qlog::error(logTag, "VideoObject '" + this->name + "' was missing from the list of video objects.");
			}
		}
		catch (...)
		{
		}
		// The dataset may be going too: its null image is not reached for.
		if (this->images.contains(this->image))
		{
			// Dropping a frame image here keeps destroyResources from calling _showNullImage,
			// which would reach into the dataset.
			this->image = nullptr;
		}
		try
		{
			this->destroyResources();
		}
		catch (quarn::exception& e)
		{
			qlog::error(logTag, "VideoObject '" + this->name + "': " + e.getMessage());
		}
		catch (...)
		{
			qlog::error(logTag, "VideoObject '" + this->name + "': freeing its resources failed.");
		}
	}

	void VideoObject::_register()
	{
		{
			// The lock scope ends before requireManager, so making the manager never runs under
			// the list's mutex.
			qmutex::ScopeLock lock(&liveObjectsMutex());
			liveObjects() << this;
		}
		requireManager();
	}

	tovanui::Object* VideoObject::createInstance(const qstr& name)
	{
		return new VideoObject(name);
	}

	VideoObject* VideoObject::clone()
	{
		return new VideoObject(*this);
	}

	qstr VideoObject::getClassName() const
	{
		return "tovanvideo.VideoObject";
	}

	void VideoObject::notifyEvent(const qstr& type, tovanui::EventArgs* args)
	{
		// A box that holds nothing, or something other than the current frame, gets the dataset's
		// null image when attached.
		if (type == "AttachedToObject" && (this->image == nullptr || this->image != this->currentImage))
		{
			this->_showNullImage();
		}
		tovanui::ImageBox::notifyEvent(type, args);
	}

	// Example: with alpha_pause_treshold 128, a visible box of derived alpha 100 gives 100 < 128
	// and is paused; an invisible box counts as alpha 0 and is paused for any positive threshold.
	bool VideoObject::isPaused()
	{
		if (this->clip == nullptr)
		{
			return true;
		}
		if (this->alphaPauseThreshold < 0)
		{
			return false;
		}
		if (this->alphaPauseThreshold > 0)
		{
			return (int)this->getDerivedAlpha() * (this->visible ? 1 : 0) < this->alphaPauseThreshold;
		}
		return !this->isDerivedVisible();
	}

	bool VideoObject::isPlaying()
	{
		// A clip paused through "state" does not play either.
		return this->clip != nullptr && !this->isPaused() && !this->clip->getTimer()->isPaused() && !this->clip->isDone();
	}

	// Only the clip's timer is paused, so isPlaying turns false; the clip, textures and sound
	// stay, and a resumed timer plays from the start.
	void VideoObject::stop()
	{
		if (this->clip == nullptr)
		{
			return;
		}
		this->clip->getTimer()->pause();
		this->clip->discardFrames();
		this->clip->seek(0.0f);
	}

	qstr VideoObject::getFullPath() const
	{
		// Example: "intro" in a dataset whose file directory is "data/ui" gives
		// "data/ui/video/intro" plus defaultExtension; "intro.ogg" keeps its own ending.
		if (this->dataset == nullptr)
		{
			throw quarn::exception("VideoObject '" + this->name + "' is not in a dataset: no video folder for '" +
				this->videoName + "'", __FILE__, __LINE__);
		}
		qstr path = this->dataset->getFileDirectory() + "/video/" + this->videoName;
		if (!hasVideoEnding(path))
		{
			path += defaultExtension;
		}
		return path;
	}

	void VideoObject::_showNullImage()
	{
		tovanui::Image* none = nullptr;
		if (this->dataset != nullptr)
		{
			none = this->dataset->getNullImage();
		}
		this->setImage(none);
	}

	void VideoObject::_forgetClip()
	{
		this->clip = nullptr;
	}

	void VideoObject::destroyResources()
	{
		// The box's image is switched away before the frame images are deleted, so it never points
		// at a freed image.
		if (this->images.contains(this->image))
		{
			this->_showNullImage();
		}
		for (tovanui::Image* image : this->images)
		{
			delete image;
		}
		this->images.clear();
		this->currentImage = nullptr;
		for (tovanui::Texture* texture : this->textures)
		{
			delete texture;
		}
		this->textures.clear();
		this->currentTexture = nullptr;

		if (this->clip != nullptr)
		{
			// Without a manager the clip went with it.
			if (getManager() != nullptr)
			{
				getManager()->destroyVideoClip(this->clip);
			}
			this->clip = nullptr;
		}
		// Without an audio library its players and sounds went with it.
		if (mirl::manager != nullptr)
		{
			if (this->player != nullptr)
			{
				mirl::manager->destroyPlayer(this->player);
			}
			if (this->sound != nullptr && this->ownsSound)
			{
				// Another object plays it too: the audio library frees it at its stop.
				if (!mirl::manager->hasManualPlayersOf(this->sound))
				{
					mirl::manager->destroySound(this->sound);
				}
			}
		}
		this->player = nullptr;
		this->sound = nullptr;
		this->ownsSound = false;
		// The timer the clip was given is deleted only after the clip has been released.
		delete this->timer;
		this->timer = nullptr;
	}

	// Frames kept ahead, by physical memory: under 384 MB 6, under 512 MB 8; under 1024 MB, 16 for
	// paths containing "lowres" and 8 otherwise; above that 16. So at 768 MB, "intro_lowres.ogv"
	// gets 16.
	int VideoObject::_precachedFrameCount(const qstr& path) const
	{
		const int memory = getSystemMemoryMb();
		if (memory < 384)
		{
			return 6;
		}
		if (memory < 512)
		{
			return 8;
		}
		if (memory < 1024)
		{
			return path.find("lowres") != std::string::npos ? 16 : 8;
		}
		return 16;
	}

	void VideoObject::createClip(bool waitForCache)
	{
		// The path is built before anything is freed, so an object outside a dataset raises and
		// keeps its current clip.
		const qstr path = this->getFullPath();
		if (tovan::renderSystem == nullptr)
		{
			throw quarn::exception("VideoObject '" + this->name + "': no render system to show " + path + " with", __FILE__,
				__LINE__);
		}
		// The format is asked for before the old resources go, but the ".mp4" check comes after,
		// so a refused name leaves the object with no clip.
		const int format = tovan::renderSystem->getNativeTextureFormat(this->alpha ? tovan::Image::RGBA : tovan::Image::RGBX);
		this->destroyResources();
		if (path.endsWith(".mp4"))
		{
			throw quarn::exception("Unable to play video file (only Ogg Theora videos are supported): " + path, __FILE__, __LINE__);
		}
		const int outputMode = outputModeOf(format);
		if (outputMode == theoraplayback::TH_UNDEFINED)
		{
			throw quarn::exception(qsprintf("No video output for the render system's texture format %d: ", format) + path,
				__FILE__, __LINE__);
		}
		this->_openClip(path, outputMode);
		// An output width of 0 counts as a failed load; everything opened so far is freed before
		// raising.
		if (this->clip->getOutputWidth() == 0)
		{
			this->destroyResources();
			throw quarn::exception("Failed to load video file: " + path, __FILE__, __LINE__);
		}
		this->clip->setAutoRestart(this->loop);
		if (this->loop)
		{
			this->clip->setEndOfFile(false);
		}
		// The textures take their size from the clip's output, so they can only be made once the
		// clip is open.
		this->_createTextures(format);

		if (waitForCache && this->initialPrecacheFactor > 0.0f)
		{
			const int size = this->clip->getFrameQueue()->getSize();
			// Two frames, but never more than the queue holds: one cut to a single frame by the
			// memory budget would only wait out the timeout.
			const float factor = std::min(1.0f, std::max(size > 0 ? 2.0f / size : 1.0f, this->initialPrecacheFactor));
			// Worked: a queue of 8 with factor 0.5 gives max(0.25, 0.5) = 0.5, so with 3 frames
			// ready (0.375) it waits up to initial_precache_timeout; a queue of 1 gives 2.0,
			// capped to 1.0. An empty queue makes ready 0 and factor 1, so the wait always runs.
			const float ready = size > 0 ? (float)this->clip->getNumReadyFrames() / size : 0.0f;
			if (factor > ready)
			{
				qlog::writef(logTag, "Waiting for cache (%.1f%% / %.1f%%): %s", ready * 100.0f, factor * 100.0f, path.c_str());
				const float cached = this->clip->waitForCache(factor, this->initialPrecacheTimeout);
				if (cached < factor)
				{
					qlog::writef(logTag, "Initial precache cached %.1f%% frames, target precache factor was %.1f%%",
						cached * 100.0f, factor * 100.0f);
				}
			}
		}

		this->_createSound();
		// The audio timer is used only when a player exists; with no "audio", or a sound or player
		// that could not be made, the plain clock drives the clip.
		if (this->player != nullptr)
		{
			this->timer = new AudioVideoTimer(this->syncOffset, this, this->player);
		}
		else
		{
			this->timer = new VideoTimer(this);
		}
		this->clip->setTimer(this->timer);
		this->timer->setSpeed(this->speed);
		// A successful open clears the failure mark; update(0) then sets the pitch and done state
		// and steps the clip with zero time.
		this->clipFailed = false;
		this->update(0.0f);
	}

	void VideoObject::_openClip(const qstr& path, int outputMode)
	{
		// requireManager makes the manager again if destroy removed it after this object was
		// built.
		theoraplayback::VideoManager* manager = requireManager();
		const int frames = this->_precachedFrameCount(path);
		try
		{
			// Above 256 MB of memory, a file under preloadLimit is read whole into memory; larger
			// files, and machines with 256 MB or less, stream from the resource.
			if (getSystemMemoryMb() > 256)
			{
				quarn::Resource resource;
				resource.open(path);
				const int size = resource.size();
				if (size < preloadLimit)
				{
					log("Preloading video file to memory: " + path);
					// At least one byte is allocated, so an empty file still gets a buffer;
					// reading loops until the size is reached, and a read of 0 or less ends it
					// short and raises.
					std::unique_ptr<unsigned char[]> data(new unsigned char[std::max(1, size)]);
					int done = 0;
					while (done < size)
					{
						const int read = resource.readRaw(data.get() + done, size - done);
						if (read <= 0)
						{
							break;
						}
						done += read;
					}
					resource.close();
					if (done < size)
					{
						throw quarn::exception("Unable to read video file: " + path, __FILE__, __LINE__);
					}
					// release stops the unique_ptr from freeing the buffer once it is handed to
					// the memory source.
					this->clip = manager->createVideoClip(
						new theoraplayback::MemoryFileDataSource(data.release(), (unsigned int)size, path), outputMode, frames, false);
				}
				else
				{
					resource.close();
					this->clip = manager->createVideoClip(new theoraplayback::TovanVideoDataSource(path), outputMode, frames, false);
				}
				log("Created video clip.");
			}
			else
			{
				this->clip = manager->createVideoClip(new theoraplayback::TovanVideoDataSource(path), outputMode, frames, false);
			}
		}
		catch (theoraplayback::_GenericException& e)
		{
			// Only the playback library's generic exceptions are converted, keeping their text as
			// the message.
			throw quarn::exception(e.getErrorText(), __FILE__, __LINE__);
		}
		if (this->clip == nullptr)
		{
			throw quarn::exception("Failed to load video file: " + path, __FILE__, __LINE__);
		}
	}

	void VideoObject::_createTextures(int format)
	{
		// Example: on a device with neither kind of non-power-of-two support, a 640 x 360 clip
		// gets 1024 x 512 textures, while the image's source rectangle keeps the clip's own area.
		int width = this->clip->getOutputWidth();
		int height = this->clip->getOutputHeight();
		const tovan::RenderSystem::Caps caps = tovan::renderSystem->getCaps();
		if (!caps.npotTextures && !caps.npotTexturesLimited)
		{
			width = nextPowerOfTwo(width);
			height = nextPowerOfTwo(height);
		}
		log("Creating video textures for " + this->name);
		// With alpha the whole output is shown; without it, only the clip's sub-frame rectangle.
		const vekta::Rectangle source = this->alpha ?
			vekta::Rectangle(0.0f, 0.0f, (float)this->clip->getOutputWidth(), (float)this->clip->getOutputHeight()) :
			vekta::Rectangle((float)this->clip->getSubFrameOffsetX(), (float)this->clip->getSubFrameOffsetY(),
				(float)this->clip->getSubFrameWidth(), (float)this->clip->getSubFrameHeight());
		// A texture that cannot be made is logged and skipped, so zero, one or two may exist; the
		// current pair ends as the last one made, so with two, updateFrame writes its first frame
		// into the first.
		for (int i = 1; i <= 2; ++i)
		{
			tovan::Texture* renderTexture = tovan::renderSystem->_deviceCreateTexture(false);
			if (renderTexture == nullptr ||
				!renderTexture->create(width, height, tovan::Color(), (tovan::Image::Format)format, tovan::Texture::VOLATILE))
			{
				delete renderTexture;
				qlog::error(logTag, qsprintf("VideoObject '%s': unable to create a %dx%d video texture.", this->name.c_str(),
					width, height));
				continue;
			}
			tovanui::Texture* texture = new tovanui::Texture(renderTexture->getFilename() + "_" + qstr(i), renderTexture, false);
			tovanui::Image* image = new tovanui::Image(texture, "video_img_" + qstr(i), source);
			image->setBlendMode((tovan::BlendMode)this->blendMode);
			this->textures << texture;
			this->images << image;
			this->currentTexture = texture;
			this->currentImage = image;
		}
	}

	void VideoObject::_createSound()
	{
		if (this->audioName == "")
		{
			return;
		}
		if (mirl::manager == nullptr)
		{
			qlog::warn(logTag, "VideoObject '" + this->name + "': no audio library, '" + this->audioName + "' is not played.");
			return;
		}
		qstr category = "video";
		// An audio name with folders takes its category from the part before the last, so
		// "music/intro" takes "music" when the audio library has that category; a lookup that
		// raises keeps "video".
		const qarray<qstr> parts = this->audioName.split('/');
		if (parts.size() > 1)
		{
			try
			{
				category = mirl::manager->getCategory(parts[-2])->getName();
			}
			catch (quarn::exception&)
			{
			}
		}
		if (category == "video")
		{
			mirl::manager->createCategory("video", 5, getSystemMemoryMb() >= 512 ? 1 : 0);
		}
		const qstr wanted = this->dataset->getFileDirectory() + "/video/" + this->audioName;
		qstr file = mirl::manager->findAudioFile(wanted);
		// The silent back-end looks for no files; its sounds only keep the clock.
		if (file == "" && !mirl::manager->isEnabled())
		{
			file = wanted;
		}
		if (file == "")
		{
			qlog::error(logTag, "VideoObject '" + this->name + "': sound file not found: " + wanted);
			return;
		}
		// A null result is taken to mean the name is in use: the existing sound named after the
		// file's base name without extension is shared, and ownsSound stays false, so
		// destroyResources leaves it alone.
		this->sound = mirl::manager->createSound(file, category, "");
		this->ownsSound = this->sound != nullptr;
		if (this->sound == nullptr)
		{
			// Its name is taken (another video with the same sound): share that one.
			const qstr soundName = quarn::FileBase::withoutExtension(qrdir::baseName(file));
			if (mirl::manager->getSounds().hasKey(soundName))
			{
				this->sound = mirl::manager->getSound(soundName);
			}
		}
		if (this->sound == nullptr)
		{
			qlog::error(logTag, "VideoObject '" + this->name + "': unable to create the sound " + file + "; the video plays without it.");
			return;
		}
		try
		{
			// A player that cannot be made leaves the video silent, still playing on the plain
			// timer.
			this->player = mirl::manager->createPlayer(this->sound->getName());
		}
		catch (quarn::exception& e)
		{
			qlog::error(logTag, "VideoObject '" + this->name + "': " + e.getMessage());
			this->player = nullptr;
		}
	}

	void VideoObject::_applyBlendMode()
	{
		if (this->currentImage != nullptr)
		{
			this->currentImage->setBlendMode((tovan::BlendMode)this->blendMode);
		}
	}

	void VideoObject::updateFrame()
	{
		if (this->clip == nullptr && this->videoName != "" && !this->clipFailed)
		{
			// Drawn every frame: a video that cannot be opened is reported once.
			try
			{
				// Any precache wait in createClip runs here, on the main thread, inside draw or
				// update.
				this->createClip(true);
			}
			catch (quarn::exception& e)
			{
				this->clipFailed = true;
				qlog::error(logTag, "VideoObject '" + this->name + "': " + e.getMessage());
			}
		}
		if (this->clip == nullptr)
		{
			return;
		}
		theoraplayback::VideoFrame* frame = this->clip->getNextFrame();
		const bool fromQueue = frame != nullptr;
		// Textures are created VOLATILE; when the current one is no longer loaded, all are
		// reloaded. With no new frame due, it waits up to 1 s for half the cache if a seek is
		// pending or nothing is ready, then shows the queue's front again.
		if (this->currentTexture != nullptr && !this->currentTexture->getRenderTexture()->isLoaded())
		{
			for (tovanui::Texture* texture : this->textures)
			{
				texture->getRenderTexture()->load();
			}
			if (frame == nullptr)
			{
				if (this->clip->getSeekFrame() != -1 || this->clip->getNumReadyFrames() == 0)
				{
					this->clip->waitForCache(0.5f, 1.0f);
				}
				theoraplayback::FrameQueue* queue = this->clip->getFrameQueue();
				// The queue is locked while its front is read because the playback workers fill
				// it.
				queue->lock();
				theoraplayback::VideoFrame* front = queue->_front();
				if (front != nullptr && front->ready)
				{
					frame = front;
				}
				queue->unlock();
			}
		}
		if (frame == nullptr)
		{
			return;
		}
		if (!this->textures.empty())
		{
			// Alternates: after images[0] comes images[1], and after anything else images[0], so
			// the texture written is never the one shown last; a single texture is reused.
			const int next = (this->currentImage == this->images[0] && this->images.size() > 1) ? 1 : 0;
			this->currentTexture = this->textures[next];
			this->currentImage = this->images[next];
			this->setImage(this->currentImage);
			const int width = this->clip->getOutputWidth();
			const int height = this->clip->getOutputHeight();
			tovan::Texture* renderTexture = this->currentTexture->getRenderTexture();
			// Only the clip's output width and height are written, so any power-of-two padding is
			// left as it was.
			renderTexture->write(0, 0, width, height, 0, 0, frame->getBuffer(), width, height, renderTexture->getFormat());
		}
		const int frameNumber = frame->frameNumber;
		// Only a frame taken by getNextFrame is popped; a re-shown front stays queued.
		if (fromQueue)
		{
			this->clip->popFrame();
		}
		if (this->loop)
		{
			// A looping clip announces a wrap when the frame number drops below the previous one;
			// a set seeked flag swallows one such drop.
			if (this->seeked)
			{
				this->seeked = false;
			}
			else if (frameNumber < this->prevFrameNumber)
			{
				this->triggerEvent("PlaybackDone", nullptr);
			}
		}
		this->prevFrameNumber = frameNumber;
	}

	void VideoObject::draw()
	{
		this->updateFrame();
		tovanui::ImageBox::draw();
	}

	void VideoObject::update(float timeDelta)
	{
		// The base update runs first, even without a clip.
		tovanui::ImageBox::update(timeDelta);
		if (this->clip == nullptr)
		{
			return;
		}
		// The sound's pitch follows speed, matching the rate the timer was given at createClip.
		if (this->player != nullptr && this->player->getPitch() != this->speed)
		{
			this->player->setPitch(this->speed);
		}
		// A looping video announces its wraps; one whose clip failed never wraps again, and
		// announces its end as any other.
		if (!this->loop || this->clip->hasFailed())
		{
			// The video counts as done only once the clip is done and its sound has stopped;
			// prevDone makes PlaybackDone fire on the change to done, not every frame.
			const bool done = this->clip->isDone() && !(this->player != nullptr && this->player->isPlaying());
			if (done && !this->prevDone)
			{
				this->triggerEvent("PlaybackDone", nullptr);
			}
			this->prevDone = done;
		}
		this->clip->update(timeDelta);
		// A hidden object is not drawn, so one that keeps playing while hidden takes its frames
		// here instead of in draw.
		if (this->alphaPauseThreshold < 0 && !this->isDerivedVisible() && !this->isPaused())
		{
			this->updateFrame();
		}
	}
}
