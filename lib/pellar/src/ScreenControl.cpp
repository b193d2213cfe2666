/*
 * Builds, shows, hides and destroys the single more-games screen, keeping its objects in the
 * ScreenState from screenState(). createMoreGamesScreen checks its preconditions, then build loads
 * the screen dataset and wires the play and splash buttons. build then shuffles the games, adds a
 * button per usable game and fits the root to the parent's shape. It makes the hidden container
 * and the screen one height below its place. A throw anywhere in build ends in
 * discardPartialScreen. Show and hide refuse while the screen slides; "shown" is judged by the
 * container alone.
 */
#include <quarn/Resource.h>
#include <quarn/qlog.h>
#include <quarn/qrandom.h>
#include <sorn/Url.h>
#include <tovanui/CallbackEvent.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/Event.h>
#include <tovanui/ImageBox.h>
#include <tovanui/ImageButton.h>
#include <tovanui/ScrollArea.h>
#include <tovanui/tovanuiMain.h>

#include "ScreenState.h"
#include "pellar/Library.h"
#include "pellar/MoreGamesScreen.h"
#include "pellar/ScreenFont.h"

namespace pellar
{
	namespace
	{
		// Buttons are numbered by their index in the shuffled list, so left-out games leave gaps:
		// games 0 and 2 kept give "_0" and "_2".
		const qstr buttonPrefix = "pellar_mgs_button_";
		// Vertical distance between buttons; three buttons make the scroll area 3 × 196 = 588
		// high.
		const float buttonSpacing = 196.0f;

		// The companion container; forgets itself when something else deletes it.
		class ScreenContainer : public tovanui::Container
		{
		public:
			explicit ScreenContainer(const qstr& name) : tovanui::Container(name) { }
			// The screen's destructor also forgets the container; this covers deletion through the
			// parent or anywhere else.
			~ScreenContainer() override
			{
				if (screenState().container == this)
				{
					screenState().container = nullptr;
				}
			}
		};

		// A game button's click: the game is the one the button was made for, found by its
		// id, so a reshuffled or emptied list never sends the player to another game's page.
		class OpenStoreEvent : public tovanui::Event
		{
		public:
			explicit OpenStoreEvent(const qstr& gameId) : gameId(gameId) { }
			OpenStoreEvent* clone() override { return new OpenStoreEvent(this->gameId); }
			void execute(tovanui::EventArgs*) override
			{
				for (const Game& game : getGames())
				{
					if (game.id == this->gameId)
					{
						sorn::openUrl(game.storeLink);
						return;
					}
				}
				qlog::error(logTag, "Ignored a click on game '" + this->gameId + "', it is no longer listed.");
			}
			qstr gameId;
		};

		void playAction(tovanui::EventArgs*)
		{
			ScreenState& state = screenState();
			// Clicks during a slide, or on a hidden screen, do nothing.
			if (state.screen != nullptr && !state.screen->isAnimated() && isMoreGamesScreenShown())
			{
				hideMoreGamesScreen();
			}
		}

		void splashAction(tovanui::EventArgs*)
		{
			// The splash button reuses the play button's click, and with it the same checks.
			tovanui::Object* play = getPlayButton();
			if (play != nullptr)
			{
				play->triggerEvent(tovanui::Event::Click, nullptr);
			}
		}

		// 0 to count - 1, from two draws of the 15-bit generator.
		int randomBelow(int count)
		{
			// The two draws give up to 30 bits, 0 to 1073741823, before the modulo.
			unsigned int value = ((unsigned int)quarn::qrand() << 15) | (unsigned int)quarn::qrand();
			return (int)(value % (unsigned int)count);
		}

		void shuffle(qarray<Game>& games)
		{
			// Fisher–Yates from the last index down, each slot swapped with one at or below it;
			// lists of 0 or 1 games stay as they are.
			for (int i = (int)games.size() - 1; i > 0; --i)
			{
				int j = randomBelow(i + 1);
				std::swap(games[i], games[j]);
			}
		}

		// Off its parent and out of the dataset that holds it, then deleted.
		void removeAndDelete(tovanui::Object* object)
		{
			if (object->getParent() != nullptr)
			{
				object->getParent()->removeChild(object);
			}
			if (object->getDataset() != nullptr)
			{
				object->getDataset()->unregisterObjects(object);
			}
			delete object;
		}

		// Whatever a failed creation had built.
		void discardPartialScreen()
		{
			ScreenState& state = screenState();
			// The container goes first, then the root is detached so it stays with its dataset
			// rather than with the screen.
			if (state.container != nullptr)
			{
				removeAndDelete(state.container);
			}
			if (state.screen != nullptr)
			{
				detachContent();
				removeAndDelete(state.screen);
			}
			// When no screen was made yet, the datasets loaded so far are freed here; otherwise
			// the screen's destructor has already emptied the list.
			deleteDatasets();
		}

		// The buttons and the logo; games without pictures or store page are left out.
		void addGames(tovanui::ScrollArea* scrollArea)
		{
			ScreenState& state = screenState();
			qarray<Game>& games = getGames();
			// The running game gets a dataset, for its logo, but no button.
			const qstr& self = getCurrentGame().id;
			int count = 0;
			for (int i = 0; i < (int)games.size(); ++i)
			{
				const Game& game = games[i];
				// Joined with "/" directly, unlike the joinPath of the library's reading.
				qstr folder = qsprintf("%s/%s", getGamesPath().c_str(), game.id.c_str());
				qstr images = folder + "/images.tex";
				if (game.storeLink.empty())
				{
					qlog::warn(logTag, "No Store URL set for: " + game.id);
				}
				// The running game is kept without a store link, but every game needs
				// "images.tex"; a missing store link alone still logs the missing-file line.
				if ((game.storeLink.empty() && game.id != self) || !quarn::Resource::exists(images))
				{
					qlog::errorf(logTag, "Could not find '%s' for '%s'!", "images.tex", game.id.c_str());
					continue;
				}
				// One game's broken pictures leave out that game, not the screen.
				tovanui::ImageButton* button = nullptr;
				try
				{
					// A game's pictures come from its own folder: a name leading elsewhere leaves the game out.
					state.gameDatasets.push_back(loadDataset(images, "pellar_" + game.id, folder));
					if (game.id == self)
					{
						// Leaves the try and the loop step, so the running game neither gets the
						// event nor counts.
						continue;
					}
					button = new tovanui::ImageButton(buttonPrefix + qsprintf("%d", i));
					// Placed by count, not by index, so the buttons stay in a gapless column.
					button->setY((float)count * buttonSpacing);
					scrollArea->registerChild(button);
					button->trySetImageByName("pellar_" + game.id + ".thumbnail/image");
				}
				catch (const quarn::exception& e)
				{
					qlog::error(logTag, "Left out game '" + game.id + "': " + e.getMessage());
					if (button != nullptr)
					{
						// The game's dataset, already pushed, stays in the list and is freed with
						// the others.
						removeAndDelete(button);
					}
					continue;
				}
				button->registerEvent(tovanui::Event::Click, new OpenStoreEvent(game.id));
				++count;
			}
			// Sized only for the buttons actually kept.
			scrollArea->setHeight((float)count * buttonSpacing);
			// A missing logo object raises, which aborts build and discards the screen.
			tovanui::ImageBox* logo = state.dataset->getObject<tovanui::ImageBox>("pellar_mgs_game_logo");
			logo->trySetImageByName("pellar_" + self + ".logo/image");
		}

		void build(tovanui::Object* parent, const qstr& file)
		{
			ScreenState& state = screenState();
			qlog::write(logTag, "Creating More-Games Screen.");
			state.dataset = loadDataset(file, "");
			state.dataset->getObject("pellar_mgs_button_play")->registerEvent(tovanui::Event::Click, new tovanui::CallbackEvent(&playAction));
			state.dataset->getObject("pellar_mgs_button_splash")->registerEvent(tovanui::Event::Click, new tovanui::CallbackEvent(&splashAction));
			tovanui::ScrollArea* scrollArea = state.dataset->getObject<tovanui::ScrollArea>("pellar_mgs_scroll_area");
			// Reorders the library's list in place, which is why the buttons' events keep ids, not
			// positions.
			shuffle(getGames());
			addGames(scrollArea);

			tovanui::Object* root = state.dataset->getRoot();
			float parentWidth = parent->getWidth();
			float parentHeight = parent->getHeight();
			// Sizes of zero would make the fit and the scale divide by zero.
			if (root == nullptr || root->getHeight() <= 0.0f || parentHeight <= 0.0f || parentWidth <= 0.0f)
			{
				throw quarn::exception("More-Games Screen needs a content root and a parent of some size: " + file, __FILE__, __LINE__);
			}
			float height = root->getHeight();
			// The parent's shape at the root's height: a 1920×1080 parent and a root 720 high give
			// 1280 wide.
			float width = parentWidth / parentHeight * height;
			root->setWidth(width);

			state.container = new ScreenContainer("pellar_mgs_container");
			state.container->setSize(width, height);
			parent->registerChild(state.container);
			state.container->setZOrder(100000);
			state.container->setVisible(false);

			state.screen = new MoreGamesScreen("pellar_mgs", 3.0f);
			state.screen->setSize(width, height);
			// One height below its place and, below, at alpha 0: built hidden.
			state.screen->setPosition(0.0f, height);
			// Called after the screen is recorded, since loadFont does nothing while no screen
			// exists.
			loadFont();
			parent->registerChild(state.screen);
			// 1080 / 720 = 1.5, so the 1280×720 content fills the 1920×1080 parent.
			float scale = parentHeight / height;
			state.screen->setCenter(vekta::Vector2(0.0f, 0.0f));
			state.screen->setScale(vekta::Vector2(scale, scale));
			state.screen->setZOrder(100000);
			// The root moves under the screen; detachContent takes it back off before the datasets
			// go.
			state.screen->addChild(root);
			state.screen->setAlpha(0);
		}
	}

	ScreenState& screenState()
	{
		static ScreenState state;
		return state;
	}

	void detachContent()
	{
		ScreenState& state = screenState();
		tovanui::Object* root = (state.dataset != nullptr ? state.dataset->getRoot() : nullptr);
		// Removed only while the screen is still its parent.
		if (state.screen != nullptr && root != nullptr && root->getParent() == state.screen)
		{
			state.screen->removeChild(root);
		}
	}

	void deleteDatasets()
	{
		ScreenState& state = screenState();
		delete state.dataset;
		state.dataset = nullptr;
		for (tovanui::Dataset* dataset : state.gameDatasets)
		{
			delete dataset;
		}
		state.gameDatasets.clear();
	}

	MoreGamesScreen* createMoreGamesScreen(tovanui::Object* parent)
	{
		if (getGames().size() == 0)
		{
			qlog::debug(logTag, "No games have been loaded!");
			return nullptr;
		}
		if (getSystemPath().empty())
		{
			qlog::debug(logTag, "Can't create More-Games Screen, system path not set!");
			return nullptr;
		}
		// The shared dataset init loads as "pellar".
		if (tovanui::datasets.tryGet("pellar", nullptr) == nullptr)
		{
			qlog::debug(logTag, "Can't create More-Games Screen, no pellar dataset found!");
			return nullptr;
		}
		qstr file = getSystemPath() + "/more-games/more_games.gui";
		if (!quarn::Resource::exists(file))
		{
			qlog::debug(logTag, "More-Games Screen dataset file does not exist: " + file);
			return nullptr;
		}
		ScreenState& state = screenState();
		// Checked after the file checks; the existing screen is returned even for another parent.
		if (state.screen != nullptr)
		{
			qlog::error(logTag, "More-Games Screen already exists!");
			return state.screen;
		}
		if (parent == nullptr)
		{
			qlog::error(logTag, "Can't create More-Games Screen without a parent object!");
			return nullptr;
		}
		try
		{
			build(parent, file);
		}
		catch (...)
		{
			discardPartialScreen();
			// The caller still gets the error, with the partial screen gone.
			throw;
		}
		return state.screen;
	}

	void destroyMoreGamesScreen()
	{
		ScreenState& state = screenState();
		if (state.screen == nullptr)
		{
			qlog::error(logTag, "More-Games Screen does not exist!");
			return;
		}
		if (state.container != nullptr)
		{
			removeAndDelete(state.container);
		}
		detachContent();
		// The screen's destructor forgets the screen and container and deletes the datasets.
		removeAndDelete(state.screen);
	}

	// The refusals showing and hiding share: no screen, or one still sliding.
	static bool refusesChange(const char* action)
	{
		ScreenState& state = screenState();
		if (state.screen == nullptr)
		{
			qlog::error(logTag, "More-Games Screen does not exist!");
			return true;
		}
		if (state.screen->isAnimated())
		{
			qlog::debug(logTag, qstr("Can't ") + action + " More-Games Screen, already showing/hiding!");
			return true;
		}
		return false;
	}

	bool showMoreGamesScreen()
	{
		if (refusesChange("show"))
		{
			return false;
		}
		ScreenState& state = screenState();
		if (isMoreGamesScreenShown())
		{
			qlog::debug(logTag, "Can't show More-Games Screen, already visible!");
			return false;
		}
		MoreGamesScreen* screen = state.screen;
		float speed = screen->getAppearSpeed();
		float height = screen->getHeight();
		// Opaque before the slide, since hiding left it at alpha 0.
		screen->setAlpha(255);
		if (speed > 0.0f)
		{
			// Rises from its height to 0 in 1 / speed seconds, slowing towards the end.
			screen->oscillateY(height, -height, speed, 0.0f, 0.25f);
		}
		else
		{
			screen->setY(0.0f);
		}
		// The container turns visible as the slide starts, so the screen counts as shown at once.
		if (state.container != nullptr)
		{
			state.container->setVisible(true);
		}
		return true;
	}

	bool hideMoreGamesScreen()
	{
		if (refusesChange("hide"))
		{
			return false;
		}
		ScreenState& state = screenState();
		if (!isMoreGamesScreenShown())
		{
			qlog::debug(logTag, "Can't hide More-Games Screen, already hidden!");
			return false;
		}
		MoreGamesScreen* screen = state.screen;
		float speed = screen->getAppearSpeed();
		float height = screen->getHeight();
		if (speed > 0.0f)
		{
			// Sinks from 0 to its height in 1 / speed seconds, speeding up, and fades out.
			screen->oscillateY(height, -height, speed, 0.25f, 0.25f);
			// Reset to full first so the fade always runs from opaque.
			screen->setAlpha(255);
			screen->fadeAlpha(0, speed);
		}
		else
		{
			// A speed of zero or below jumps straight to the hidden place.
			screen->setAlpha(0);
			screen->setY(height);
		}
		if (state.container != nullptr)
		{
			state.container->setVisible(false);
		}
		return true;
	}

	tovanui::Object* getMoreGamesScreenButton(const qstr& label, const qstr& name)
	{
		ScreenState& state = screenState();
		if (state.screen == nullptr)
		{
			qlog::debug(logTag, "Could not get '" + label + "' button, More-Games screen does not exist!");
			return nullptr;
		}
		// The dataset may be gone while the screen is still recorded.
		tovanui::Object* object = (state.dataset != nullptr ? state.dataset->tryGetObject(name) : nullptr);
		if (object == nullptr)
		{
			qlog::debug(logTag, "Could not get '" + label + "' button!");
		}
		return object;
	}

	tovanui::Object* getPlayButton()
	{
		return getMoreGamesScreenButton("Play", "pellar_mgs_button_play");
	}

	bool hasMoreGamesScreen()
	{
		return screenState().screen != nullptr;
	}

	MoreGamesScreen* getMoreGamesScreen()
	{
		return screenState().screen;
	}

	tovanui::Container* getMoreGamesScreenContainer()
	{
		return screenState().container;
	}

	bool isMoreGamesScreenShown()
	{
		tovanui::Container* container = screenState().container;
		return container != nullptr && container->isVisible() && container->getAlpha() > 0;
	}

	qstr getButtonGameId(const tovanui::Object* button)
	{
		// Only buttons made by addGames carry an OpenStoreEvent, so this cast tells them apart
		// from other objects.
		OpenStoreEvent* event = (button != nullptr ? dynamic_cast<OpenStoreEvent*>(button->getEvent(tovanui::Event::Click)) : nullptr);
		return (event != nullptr ? event->gameId : qstr());
	}
}
