#pragma once
// Fades a black overlay in over half the duration, switches at full black, holds until the
// new scene's resources are in, then fades out over the other half.

#include "TransitionManager.h"

namespace tovanui
{
	class ImageBox;
}

namespace Transitions
{
	class Fade : public TransitionManager
	{
	public:
		void start(const qstr& target, float duration, const qstr& extra) override;
		// Whether the overlay still exists.
		bool update(float seconds) override;
		// Starts the fade out.
		void onSceneSwitched() override;

		tovanui::ImageBox* getOverlay() const { return this->overlay; }
		float getAlpha() const { return this->alpha; }
		// 1 fading in, 0 holding, -1 fading out.
		float getDirection() const { return this->direction; }

	protected:
		bool switched = false;
		float halfTime = 0.0f;
		float alpha = 0.0f;
		float direction = 0.0f;
		tovanui::ImageBox* overlay = nullptr;

		void destroyOverlay();
	};
}
