#pragma once
// A way of performing a requested scene switch. All transitions share one switch procedure,
// which lets the scripts redirect the switch, deactivates the old scene, unloads and loads
// chapters across chapter borders, activates the new scene and starts preloading it; the
// kinds differ in when they run it (at once, or under a black overlay).

#include <quarn/qstr.h>

class Chapter;

class TransitionManager
{
public:
	TransitionManager() = default;
	virtual ~TransitionManager() = default;

	// Stores the target "<chapter>.<scene>" and the duration; extra is not used.
	virtual void start(const qstr& target, float duration, const qstr& extra);
	// Advances the elapsed time (the first update after a switch counts 0.01 s); true while
	// the transition still runs.
	virtual bool update(float seconds);
	// The new scene's resources are in.
	virtual void onSceneSwitched() { }

	// The switch procedure, to the stored target. A failure after the old scene was
	// deactivated ends the loading screen and brings a scene back before it is raised again.
	void switchScene();

	// Throws _SceneNotFoundExeption unless the chapter has the scene: in its scene table
	// when loaded, else as a file "scenes/<scene>.<type>.scene" in its folder. Lets a switch
	// be refused before anything is deactivated.
	static void checkTarget(Chapter* chapter, const qstr& sceneName);

	qstr getTarget() const { return this->target; }
	float getDuration() const { return this->duration; }
	float getElapsed() const { return this->elapsed; }

protected:
	qstr target;
	float duration = 0.0f;
	float elapsed = 0.0f;
	bool firstUpdate = false;

	// Brings back the scene that was left (full name) after a failed switch.
	void recover(const qstr& leftScene, Chapter* destination, bool destinationWasLoaded);
};
