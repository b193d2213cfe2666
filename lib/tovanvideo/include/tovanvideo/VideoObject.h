#pragma once
// An image box that shows a Theora video from its dataset's "video" folder, decoded ahead
// by the playback library's workers and written into two textures in turn (the one shown
// is never the one written). An "audio" sound from the same folder plays in the "video"
// category and the clip's time follows it. Fires "PlaybackDone" when a video ends or, when
// looping, each time it wraps, and once when its data fails for good. Main thread only.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovanui/ImageBox.h>

namespace mirl
{
	class Player;
	class Sound;
}

namespace theoraplayback
{
	class Timer;
	class VideoClip;
}

namespace tovanui
{
	class Image;
	class Texture;
}

namespace tovanvideo
{
	class VideoObject : public tovanui::ImageBox
	{
	public:
		explicit VideoObject(const qstr& name);
		// Copies the video settings but no clip, timer, textures or sound; "audio" and
		// "sync_offset" start empty.
		VideoObject(const VideoObject& other);
		// Never throws: leaves the live list (a missing entry is logged) and frees everything.
		~VideoObject() override;

		// The factory: a new video object with that name.
		static tovanui::Object* createInstance(const qstr& name);

		VideoObject* clone() override;
		qstr getClassName() const override;
		// "AttachedToObject": shows the dataset's null image unless a video frame is shown.
		void notifyEvent(const qstr& type, tovanui::EventArgs* args) override;
		qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
		qstr getProperty(const qstr& name) override;
		// "video" needs a dataset and an existing file; ".mp4" is refused. "state" takes
		// "playing" and "paused"; another word raises.
		bool setProperty(const qstr& name, const qstr& value) override;
		// Events, sound pitch, "PlaybackDone" of a finished video, the clip's time; a video
		// that keeps playing while hidden (alpha_pause_treshold -1) keeps taking frames.
		void update(float timeDelta) override;
		// Takes the due frame, then draws as an image box.
		void draw() override;

		// Whether the clip's timer should hold still: no clip; or, by alpha_pause_treshold,
		// -1 never, 0 when not derived-visible, above 0 when the derived alpha is below it.
		virtual bool isPaused();
		// A clip that is not paused and not done.
		bool isPlaying();
		// Pauses, frees the frames and goes back to the start.
		void stop();
		// Opens the clip, the textures and the sound (existing ones are freed first); with
		// waitForCache, waits up to initial_precache_timeout for the initial cache.
		void createClip(bool waitForCache);
		// The dataset's folder + "/video/" + the name, ".ogv" added when it has no video ending.
		qstr getFullPath() const;
		// Frees images, textures, the clip, the player, the sound and the timer.
		void destroyResources();
		// The clip's manager went (with every clip): forget the clip without touching it.
		void _forgetClip();

		theoraplayback::VideoClip* getClip() const { return this->clip; }
		theoraplayback::Timer* getTimer() const { return this->timer; }
		mirl::Player* getPlayer() const { return this->player; }
		mirl::Sound* getSound() const { return this->sound; }
		tovanui::Image* getCurrentImage() const { return this->currentImage; }
		tovanui::Texture* getCurrentTexture() const { return this->currentTexture; }
		// The frame textures written in turn.
		const qarray<tovanui::Texture*>& getTextures() const { return this->textures; }
		const qstr& getVideoName() const { return this->videoName; }
		int getPrevFrameNumber() const { return this->prevFrameNumber; }

	protected:
		bool prevDone = false;
		bool alpha = false;
		bool loop = true;
		qstr videoName;
		theoraplayback::VideoClip* clip = nullptr;
		theoraplayback::Timer* timer = nullptr;
		int blendMode = 0;
		qarray<tovanui::Texture*> textures;
		qarray<tovanui::Image*> images;
		tovanui::Texture* currentTexture = nullptr;
		tovanui::Image* currentImage = nullptr;
		float speed = 1.0f;
		int prevFrameNumber = 0;
		bool seeked = false;
		int alphaPauseThreshold = 0;
		float initialPrecacheFactor = 0.5f;
		float initialPrecacheTimeout = 0.5f;
		float syncOffset = 0.0f;
		qstr audioName;
		mirl::Player* player = nullptr;
		mirl::Sound* sound = nullptr;
		// False when the sound was one of that name made before (by another object); it is
		// then left to its maker.
		bool ownsSound = false;
		// The clip could not be opened from draw or update; tried again once "video" is set.
		bool clipFailed = false;

		// Takes the due frame into the next texture; from draw and, while hidden, update.
		void updateFrame();
		// The frame count kept ahead for this machine and path.
		int _precachedFrameCount(const qstr& path) const;
		// Opens the clip over the right source for the path; playback errors become
		// foundation exceptions.
		void _openClip(const qstr& path, int outputMode);
		// The two textures and images at the clip's size.
		void _createTextures(int format);
		// The sound and its player, when "audio" names one that can be made; else none.
		void _createSound();
		// The box's image while no frame is shown: the dataset's null image, or none.
		void _showNullImage();
		void _applyBlendMode();
		// Registers in the live list (under its mutex); the manager is made when needed.
		void _register();
	};
}
