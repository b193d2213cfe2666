/*
 * A fade between scenes. start puts a transparent black image over the viewport, and update raises
 * its alpha to 255 over half the duration, then switches the scene once. After onSceneSwitched it
 * lowers the alpha to 0 over the other half, removes the overlay and tells the UI the transition
 * ended. direction holds the phase: 1 while darkening, 0 while waiting for the switch, −1 while
 * lightening. Without a viewport dataset the scene switches at once, and update returns false.
 */
#include "transitions/Fade.h"

#include <quarn/qlog.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageBox.h>

#include "Chapter.h"
#include "Scene.h"
#include "Session.h"
#include "objects/EngineObjects.h"
#include "ui/UI.h"

namespace Transitions
{
	static const char* const overlayName = "kelm_fade_transition_overlay";

	void Fade::start(const qstr& target, float duration, const qstr& extra)
	{
		this->switched = false;
		if (UI::instance != nullptr)
		{
			UI::instance->onSceneTransitionBegan(target, "fade", duration);
		}
		TransitionManager::start(target, duration, extra);
		KelmViewportObject* viewport = Session::viewport;
		tovanui::Dataset* dataset = (viewport != nullptr ? viewport->getDataset() : nullptr);
		this->overlay = nullptr;
		if (dataset == nullptr)
		{
			// Nothing to draw the overlay in: the switch happens at once.
			this->switched = true;
			this->switchScene();
			return;
		}
		// An overlay left from an earlier fade is destroyed so its name can be registered again.
		tovanui::Object* old = dataset->tryGetObject(overlayName);
		if (old != nullptr)
		{
			dataset->destroyObjects(old);
		}
		tovanui::ImageBox* box = new tovanui::ImageBox(overlayName);
		box->setSize(viewport->getSize());
		try
		{
			dataset->registerObjects(box);
		}
		catch (...)
		{
			// Registration failed, so nothing else holds the box; it is deleted before the error
			// goes on.
			delete box;
			throw;
		}
		box->setAnchorLeft(true);
		box->setAnchorRight(true);
		box->setAnchorTop(true);
		box->setAnchorBottom(true);
		try
		{
			box->setImageByName("0x000000");
		}
		catch (const quarn::exception& e)
		{
			qlog::warn("kelm", "fade overlay without its black image: " + e.getMessage());
		}
		box->setAlpha(0);
		viewport->addChild(box);
		// The z order keeps the box above the viewport's other children.
		box->setZOrder(10000);
		this->overlay = box;
		this->halfTime = duration * 0.5f;
		this->alpha = 0.0f;
		this->direction = 1.0f;
		qstr chapterName;
		qstr sceneName;
		Scene* active = Session::activeScene;
		// The current chapter's loop sounds fade out over the darkening half only when the target
		// is "chapter.scene" in another chapter that is not resident.
		if (target.split(".", chapterName, sceneName) && active != nullptr && chapterName != active->getChapter()->getName() &&
			!active->getChapter()->resident)
		{
			LoopSound::fadeOutAll(active->getChapter(), this->halfTime);
		}
	}

	// The alpha change of one step; a fade of no length jumps at once.
	static float stepOf(float seconds, float halfTime)
	{
		// For example, with halfTime 0.5 a step of 0.1 seconds adds 51, so five steps reach 255.
		return (halfTime > 0.0f ? seconds * 255.0f / halfTime : 255.0f);
	}

	bool Fade::update(float seconds)
	{
		if (this->overlay == nullptr)
		{
			return false;
		}
		// While the overlay is being animated the fade waits and reports that it is still running.
		if (this->overlay->isAnimated())
		{
			return true;
		}
		if (this->direction > 0.0f)
		{
			if (this->alpha < 255.0f)
			{
				this->alpha += stepOf(seconds, this->halfTime);
				if (this->alpha > 255.0f)
				{
					this->alpha = 255.0f;
				}
				// The clamp above keeps the value within 0..255 before the cast.
				this->overlay->setAlpha((unsigned char)this->alpha);
			}
			else
			{
				// At 0 nothing changes until onSceneSwitched sets −1; switched makes sure the
				// scene is switched only once.
				this->direction = 0.0f;
				if (!this->switched)
				{
					this->switched = true;
					try
					{
						this->switchScene();
					}
					catch (...)
					{
						// The scene that is left running must not stay hidden behind black.
						this->direction = -1.0f;
						throw;
					}
				}
			}
		}
		else if (this->direction < 0.0f)
		{
			this->alpha -= stepOf(seconds, this->halfTime);
			if (this->alpha < 0.0f)
			{
				this->alpha = 0.0f;
			}
			this->overlay->setAlpha((unsigned char)this->alpha);
			if (this->alpha <= 0.0f)
			{
				this->destroyOverlay();
				if (UI::instance != nullptr)
				{
					UI::instance->onSceneTransitionEnded();
				}
				// false tells the caller that the fade has finished.
				return false;
			}
		}
		return true;
	}

	void Fade::onSceneSwitched()
	{
		this->direction = -1.0f;
	}

	// A registered overlay is destroyed through its dataset; otherwise it is taken from its parent
	// and deleted here.
	void Fade::destroyOverlay()
	{
		tovanui::Dataset* dataset = this->overlay->getDataset();
		if (dataset != nullptr)
		{
			dataset->destroyObjects(this->overlay);
		}
		else
		{
			if (this->overlay->getParent() != nullptr)
			{
				this->overlay->getParent()->removeChild(this->overlay);
			}
			delete this->overlay;
		}
		this->overlay = nullptr;
	}
}
