#pragma once
// The more-games screen: a panel as large as its parent that slides in over the game with a
// picture button per promoted game (opening its store page) and the running game's logo, and
// slides out through its play or splash button. At most one exists at a time.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovanui/Object.h>

namespace tovanui
{
	class Container;
	class Dataset;
}

namespace pellar
{
	class MoreGamesScreen : public tovanui::Object
	{
	public:
		MoreGamesScreen(const qstr& name, float appearSpeed);
		// Lets go of the screen dataset's content, then deletes the screen dataset and every
		// game dataset; the library forgets the screen and its container.
		~MoreGamesScreen() override;

		static const qstr className;

		// Refused: there is only one screen.
		Object* clone() override;
		void notifyEvent(const qstr& type, tovanui::EventArgs* args) override;
		qstr getClassName() const override;
		qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;
		void clearChildUnderCursor() override;

		float getAppearSpeed() const { return this->appearSpeed; }
		void setAppearSpeed(float value) { this->appearSpeed = value; }

	protected:
		float appearSpeed;
	};

	// Builds the screen under the parent, hidden below its place, or logs why not and gives
	// null. A second call while a screen exists gives the first. Missing objects of the screen
	// dataset raise the GUI library's errors, with nothing of the screen left behind.
	MoreGamesScreen* createMoreGamesScreen(tovanui::Object* parent);
	// Removes and deletes the container and the screen; an error line when there is none.
	void destroyMoreGamesScreen();
	// Starts sliding the screen in (or out); false, with a log line, when refused.
	bool showMoreGamesScreen();
	bool hideMoreGamesScreen();
	// The screen dataset's object of that name, or null with a debug line.
	tovanui::Object* getMoreGamesScreenButton(const qstr& label, const qstr& name);
	tovanui::Object* getPlayButton();

	bool hasMoreGamesScreen();
	MoreGamesScreen* getMoreGamesScreen();
	tovanui::Container* getMoreGamesScreenContainer();
	// Shown: the container is visible with an alpha above 0.
	bool isMoreGamesScreenShown();
	// The id of the game a button of the current screen opens; "" for any other object.
	qstr getButtonGameId(const tovanui::Object* button);
}
