// The video object's property table.

#include <algorithm>

#include <quarn/Resource.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <theoraplayback/Timer.h>
#include <theoraplayback/VideoClip.h>
#include <tovan/BlendMode.h>
#include <tovanui/Image.h>

#include "tovanvideo/VideoObject.h"
#include "tovanvideo/tovanvideoMain.h"

namespace tovanvideo
{
	namespace
	{
		// Booleans are written as "1" or "0", the form the getters return for video_alpha and
		// loop.
		qstr boolText(bool value)
		{
			return value ? "1" : "0";
		}
	}

	// Builds the list only on the first call and keeps it in a function-level static shared by
	// every instance. The image box's own descriptions come first and the video ones are appended
	// after them.
	qarray<tovanui::PropertyDescription> VideoObject::getPropertyDescriptions() const
	{
		using tovanui::PropertyDescription;
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = tovanui::ImageBox::getPropertyDescriptions();
			descriptions << PropertyDescription("video", PropertyDescription::STRING);
			descriptions << PropertyDescription("video_alpha", PropertyDescription::BOOL);
			descriptions << PropertyDescription("alpha_pause_treshold", PropertyDescription::INT);
			descriptions << PropertyDescription("loop", PropertyDescription::BOOL);
			descriptions << PropertyDescription("initial_precache_factor", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("initial_precache_timeout", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("speed", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("time", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("duration", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("videoWidth", PropertyDescription::INT);
			descriptions << PropertyDescription("videoHeight", PropertyDescription::INT);
			descriptions << PropertyDescription("audio", PropertyDescription::STRING);
			descriptions << PropertyDescription("sync_offset", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("blend_mode", PropertyDescription::STRING);
			descriptions << PropertyDescription("state", PropertyDescription::STRING);
		}
		return descriptions;
	}

	// Answers video properties from fields or from the open clip, and passes any other name on to
	// the image box.
	qstr VideoObject::getProperty(const qstr& name)
	{
		if (name == "video") return this->videoName;
		if (name == "video_alpha") return boolText(this->alpha);
		if (name == "alpha_pause_treshold") return qstr(this->alphaPauseThreshold);
		if (name == "loop") return boolText(this->loop);
		if (name == "initial_precache_factor") return qstr(this->initialPrecacheFactor);
		if (name == "initial_precache_timeout") return qstr(this->initialPrecacheTimeout);
		if (name == "speed") return qstr(this->speed);
		if (name == "audio") return this->audioName;
		if (name == "sync_offset") return qstr(this->syncOffset);
		// Without a clip the time reads as 0.
		if (name == "time")
		{
			return qstr(this->clip != nullptr ? this->clip->getTimer()->getTime() : 0.0f);
		}
		// These three need an open clip. If a video is named but none is open yet, one is created
		// first, so the values can be read before the first draw. If the clip is still missing
		// after that, each reads "0".
		if (name == "duration" || name == "videoWidth" || name == "videoHeight")
		{
			if (this->clip == nullptr && this->videoName != "")
			{
				this->createClip(true);
			}
			if (this->clip == nullptr)
			{
				return "0";
			}
			if (name == "duration") return qstr(this->clip->getDuration());
			// The picture shown (the colour half of an alpha video).
			return name == "videoWidth" ? qstr(this->clip->getSubFrameWidth()) : qstr(this->clip->getSubFrameHeight());
		}
		// Without a current image this logs an error and returns the empty string. A mode that has
		// no name reads "unknown".
		if (name == "blend_mode")
		{
			if (this->currentImage == nullptr)
			{
				qlog::error(logTag, "Unable to get blend_mode to VideoObject, image is NULL");
				return "";
			}
			const char* word = tovan::blendModeName((tovan::BlendMode)this->blendMode);
			return (word != nullptr ? qstr(word) : qstr("unknown"));
		}
		// Checked in order: playing wins over paused. A clip that is neither playing nor paused
		// but not done yet reads "unknown". Anything else reads "stopped".
		if (name == "state")
		{
			if (this->isPlaying()) return "playing";
			if (this->isPaused() || this->clip->getTimer()->isPaused()) return "paused";
			if (this->clip != nullptr && !this->clip->isDone()) return "unknown";
			return "stopped";
		}
		return tovanui::ImageBox::getProperty(name);
	}

	// Returns true for every name it handles, even when the value is dropped with a logged warning
	// or error. Bad 'video' and 'state' values throw instead. Other names go to the image box.
	bool VideoObject::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "video")
		{
			// The full path is resolved through the dataset, so an object outside one cannot take
			// a video.
			if (this->dataset == nullptr)
			{
				throw quarn::exception("VideoObject '" + this->name + "': 'video' can only be set inside a dataset (" + value + ")",
					__FILE__, __LINE__);
			}
			// The name is set before getFullPath so the path is built from the new value. On
			// failure the previous name is put back before throwing, which leaves the object
			// unchanged.
			const qstr previous = this->videoName;
			this->videoName = value;
			const qstr path = this->getFullPath();
			// A path ending in .mp4 is refused even if the file exists; any other path must exist.
			if (path.endsWith(".mp4") || !quarn::Resource::exists(path))
			{
				this->videoName = previous;
				throw quarn::exception(path.endsWith(".mp4") ?
					"Unable to play video file (only Ogg Theora videos are supported): " + path :
					"Unable to find video file: " + path, __FILE__, __LINE__);
			}
			// Another video: the next draw opens it.
			if (this->clip != nullptr && value != previous)
			{
				// Setting the same name again keeps the open clip.
				this->destroyResources();
			}
			// Reset on every successful set, including when the name is unchanged.
			this->clipFailed = false;
			return true;
		}
		if (name == "video_alpha")
		{
			this->alpha = value.toBool();
			return true;
		}
		if (name == "alpha_pause_treshold")
		{
			// Kept in -1..255; for example "300" stores 255 and "-5" stores -1.
			this->alphaPauseThreshold = std::clamp(value.toInt(), -1, 255);
			return true;
		}
		if (name == "loop")
		{
			this->loop = value.toBool();
			if (this->clip != nullptr)
			{
				this->clip->setAutoRestart(this->loop);
				// Turning looping on also clears the clip's end-of-file flag, so a clip that
				// already reached its end can restart. Turning it off leaves the flag as it is.
				if (this->loop)
				{
					this->clip->setEndOfFile(false);
				}
			}
			return true;
		}
		if (name == "initial_precache_factor")
		{
			// Kept in 0..1; for example 1.5 becomes 1.
			this->initialPrecacheFactor = std::clamp(value.toFloat(), 0.0f, 1.0f);
			return true;
		}
		if (name == "initial_precache_timeout")
		{
			// Negative timeouts become 0.
			this->initialPrecacheTimeout = std::max(0.0f, value.toFloat());
			return true;
		}
		if (name == "speed")
		{
			// Stored even without a clip; an open clip's timer receives it at once.
			this->speed = value.toFloat();
			if (this->clip != nullptr)
			{
				this->clip->getTimer()->setSpeed(this->speed);
			}
			return true;
		}
		if (name == "time")
		{
			if (this->clip == nullptr && this->videoName != "")
			{
				// An update with no elapsed time gives the named clip a chance to open, so a seek
				// can land before the first draw.
				this->update(0.0f);
			}
			if (this->clip == nullptr)
			{
				qlog::warn(logTag, "VideoObject ignoring 'time' param, mClip is NULL");
				return true;
			}
			this->seeked = true;
			this->clip->seek(value.toFloat());
			return true;
		}
		if (name == "audio")
		{
			this->audioName = value;
			return true;
		}
		if (name == "sync_offset")
		{
			this->syncOffset = value.toFloat();
			return true;
		}
		if (name == "blend_mode")
		{
			tovan::BlendMode mode = tovan::BlendMode::DEFAULT;
			// An unknown name keeps the current mode and still returns true, after logging.
			if (!tovan::blendModeFromName(value, mode))
			{
				qlog::errorf(logTag, "Unknown VideoObject blend mode: %s", value.c_str());
				return true;
			}
			this->blendMode = (int)mode;
			this->_applyBlendMode();
			return true;
		}
		if (name == "state")
		{
			// Only the timer's pause state changes. Without a clip, both "playing" and "paused"
			// are accepted and do nothing.
			if (value == "playing")
			{
				if (this->clip != nullptr && this->clip->getTimer()->isPaused())
				{
					this->clip->getTimer()->play();
				}
				return true;
			}
			if (value == "paused")
			{
				if (this->clip != nullptr && !this->clip->getTimer()->isPaused())
				{
					this->clip->getTimer()->pause();
				}
				return true;
			}
			// Any other value, "stopped" included, throws.
			throw quarn::exception("VideoObject: unable to set state property to '" + value + "'.", __FILE__, __LINE__);
		}
		// The write is not passed to the base; it is dropped with a warning.
		if (name == "duration" || name == "videoWidth" || name == "videoHeight")
		{
			qlog::warn(logTag, "VideoObject '" + this->name + "': '" + name + "' is read-only.");
			return true;
		}
		return tovanui::ImageBox::setProperty(name, value);
	}
}
