#pragma once
// A match-3 battle scene: a board of elements laid over the scene's root, configured by the
// scene script's "_match3_" variables. Swaps that form lines hurt the opponent or cost the
// player time; each step of the resolve, collapse and check cascade waits until every
// animation of the previous one has ended. The board's rules live in Match3Board.

#include <memory>
#include <set>
#include <vector>

#include <quarn/qarray.h>
#include <quarn/qstr.h>

#include "match3/Match3Board.h"
#include "match3/MinigameScene.h"

namespace tovanui
{
	class Object;
}

namespace kelmplayer
{
	class Match3Element;

	class Match3Scene : public MinigameScene
	{
	public:
		// The factory the start hook enters under "match3.scene".
		static Scene* createInstance(Chapter* chapter, const qstr& name, const qstr& fileName);

		Match3Scene(Chapter* chapter, const qstr& name, const qstr& fileName);
		~Match3Scene() override;

		// Reads the variables, builds and fills the board; the script's OnActivate is not run.
		void onActivate() override;
		// The root and the elements are gone by now: forgets the board.
		void onDeactivate() override;
		void onUpdate(float seconds) override;
		// The script's handlers, only while input is not locked.
		bool onPointerPressed() override;
		bool onPointerReleased() override;
		void onPointerMoved() override { }

		// Wins: locks input for 2 s, plays the solved sound and runs the script's OnSolved().
		void solve();
		// As solve without the script, and the board stops.
		void skip();

		// The "MouseDown" of an element.
		void pressElement(Match3Element* element);
		// Called by an element that is being destroyed: the board no longer uses it.
		void forgetElement(Match3Element* element);
		// Called by an element whose picture changed, whoever changed it: the cell's kind is
		// the picture's (none without a picture).
		void readKind(Match3Element* element);

		// The draws of kinds; the process-wide generator by default.
		void setGenerator(const Match3Board::Generator& generator) { this->random = generator; }

		const Match3Board* getBoard() const { return this->board.get(); }
		// Null where the element is gone.
		Match3Element* getElement(int column, int row) const;
		int getEnemyHealth() const { return this->enemyHealth; }
		void setEnemyHealth(int value) { this->enemyHealth = value; }
		float getPlayerRemaining() const { return this->playerRemaining; }
		float getInputLockTime() const { return this->inputLockTime; }
		bool isBusy() const { return this->busy; }
		bool isLost() const { return this->lost; }
		bool isRestarting() const { return this->restarting; }
		bool isProcessing() const { return this->processing; }
		// True when no step of a sequence waits to run and nothing animates.
		bool isIdle() const;
		int getSelectedColumn() const { return this->selectedColumn; }
		int getSelectedRow() const { return this->selectedRow; }

	protected:
		float inputLockTime = 0.0f;
		std::unique_ptr<Match3Board> board;
		// Column by column; null where a script destroyed the element.
		std::vector<Match3Element*> elements;
		bool busy = false;
		bool lost = false;
		bool restarting = false;
		int selectedColumn = -1;
		int selectedRow = -1;
		qstr imageBase;
		int boardX = 0;
		int boardY = 0;
		int columns = 0;
		int rows = 0;
		int cellWidth = 0;
		int cellHeight = 0;
		int imageWidth = 0;
		int imageHeight = 0;
		qarray<qstr> positiveKinds;
		qarray<qstr> neutralKinds;
		qarray<qstr> negativeKinds;
		float playerTime = 300.0f;
		float playerRemaining = 300.0f;
		bool healthPoints = false;
		int enemyHealth = 1000;
		int positiveEffect = 10;
		int negativeEffect = 10;
		bool processing = false;
		bool horizontalBars = false;
		bool resolvePending = false;
		bool collapsePending = false;
		bool checkPending = false;

		// Read once per activation; "" plays nothing.
		qstr clickSound;
		qstr categorySounds[3];
		// What has been reported once already: missing sounds and objects.
		std::set<qstr> reported;
		Match3Board::Generator random;

		qstr variable(const qstr& name) const;
		// The variable's text, "" when the script does not define it.
		qstr optionalVariable(const qstr& name) const;
		void readVariables();
		// Refuses or clamps what would divide by zero or stack the cells.
		void checkVariables();
		void buildBoard();
		void fillBoard();
		// The minigame interface over a fresh board: from clear to full in a second.
		void fadeInGui();
		// The cell's kind as the element's picture.
		void showKind(Match3Element* element, const Match3Board::Cell& cell);
		void showKinds();
		void resolveMatches();
		void collapseBoard();
		void select(Match3Element* element);
		void animateOut(Match3Element* element, Match3Board::Category category);
		void startLosing();
		void showState();
		// The chapter's object, or null after an error line the first time.
		tovanui::Object* findObject(const qstr& name);
		// Plays a sound of the chapter (or a dotted full name); a missing one warns once.
		void playSound(const qstr& name);
		bool hasRunningAnimators() const;
		float columnX(int column) const { return (float)(this->boardX + column * this->cellWidth); }
		float rowY(int row) const { return (float)(this->boardY + row * this->cellHeight); }
	};
}
