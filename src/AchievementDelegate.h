#pragma once
// The engine's side of the achievements library: progress values computed by the scripts'
// "ui.calcAchievementProgress".

#include <vardis/Delegate.h>

class AchievementDelegate : public vardis::Delegate
{
public:
	// The script's answer read as a number; the current progress when the script has no such
	// function, gives no single answer or fails, so that unlocked achievements stay unlocked.
	float calcProgress(const qstr& name) override;
};
