/*
 * Runs a match-3 minigame scene. On activation it reads the board's setup from script globals
 * named after the scene, builds a Match3Board and one Match3Element per cell under the root, and
 * fills both. showKinds puts the board's kinds on the pictures, and readKind takes a picture set
 * by a script back into the board. onUpdate is a state machine on flags: each step waits until no
 * animator runs, then resolving animates lines out, collapsing drops and refills, and a check
 * starts the next cascade. An empty clock restarts the round; enemy health 0 calls solve.
 */
#include "match3/Match3Scene.h"

#include <algorithm>
#include <cmath>

#include <mirl/AudioManager.h>
#include <mirl/mirlMain.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <quarn/qrandom.h>
#include <tovanui/Animator.h>
#include <tovanui/ImageBox.h>
#include <tovanui/NullImage.h>

#include "Chapter.h"
#include "Session.h"
#include "VariableDictionary.h"
#include "kelmplayer/kelmplayer.h"
#include "lua/LuaInterface.h"
#include "match3/Match3Element.h"

namespace kelmplayer
{
	namespace
	{
		// The opponent's health at each fill. The enemy bar shows health / fullHealth, and the
		// enemy markers number fullHealth / positiveEffect.
		const int fullHealth = 1000;
		const int boardZ = 9001;
		// Larger boards are refused: every cell is an object with its animations.
		const int maxSide = 64;
		// Seconds; also bounds the marker count.
		const int maxTime = 1000000;

		// A run-time scaler turned into a free sine wave around the offset.
		void makeSine(tovanui::Animator* animator, float offset, float amplitude, float timer, float periods)
		{
			animator->setFunction(tovanui::Animator::SINE);
			animator->setOffset(offset);
			animator->setAmplitude(amplitude);
			animator->setTimer(timer);
			animator->setPeriods(periods);
			animator->setUseTarget(false);
			animator->setInheritValue(false);
		}

		qarray<qstr> kindList(const qstr& text)
		{
			return text.split(",", -1, true);
		}
	}

	Scene* Match3Scene::createInstance(Chapter* chapter, const qstr& name, const qstr& fileName)
	{
		return new Match3Scene(chapter, name, fileName);
	}

	Match3Scene::Match3Scene(Chapter* chapter, const qstr& name, const qstr& fileName) :
		MinigameScene(chapter, name, fileName), random([] { return quarn::qrand(); })
	{
	}

	Match3Scene::~Match3Scene()
	{
		// The root still holds the elements; they must not call back into a scene half gone.
		for (Match3Element* element : this->elements)
		{
			if (element != nullptr)
			{
				element->detachScene();
			}
		}
	}

	Match3Element* Match3Scene::getElement(int column, int row) const
	{
		// Null when no board is built or the place is outside it. elements uses the board's
		// layout, column * rows + row.
		if (column < 0 || column >= this->columns || row < 0 || row >= this->rows || this->elements.empty())
		{
			return nullptr;
		}
		return this->elements[column * this->rows + row];
	}

	qstr Match3Scene::variable(const qstr& name) const
	{
		// The global is named after the scene: for a scene whose full name is s, the columns come
		// from s._match3_columns.
		return LuaInterface::getGlobalString(LuaInterface::luaState, this->getFullName() + "." + name);
	}

	qstr Match3Scene::optionalVariable(const qstr& name) const
	{
		try
		{
			// A missing sound gives an empty name, which playSound skips.
			return this->variable(name);
		}
		catch (const quarn::exception&)
		{
			return qstr();
		}
	}

	void Match3Scene::readVariables()
	{
		// Each is read in turn: a missing one stops activation, the earlier ones taken.
		this->imageBase = this->variable("_match3_image_base");
		this->boardX = this->variable("_match3_x").toInt();
		this->boardY = this->variable("_match3_y").toInt();
		this->columns = this->variable("_match3_columns").toInt();
		this->rows = this->variable("_match3_rows").toInt();
		this->cellWidth = this->variable("_match3_width").toInt();
		this->cellHeight = this->variable("_match3_height").toInt();
		this->imageWidth = this->variable("_match3_image_width").toInt();
		this->imageHeight = this->variable("_match3_image_height").toInt();
		this->positiveKinds = kindList(this->variable("_match3_positive"));
		this->neutralKinds = kindList(this->variable("_match3_neutral"));
		this->negativeKinds = kindList(this->variable("_match3_negative"));
		this->playerTime = this->variable("_match3_time").toFloat();
		this->positiveEffect = this->variable("_match3_positive_effect").toInt();
		this->negativeEffect = this->variable("_match3_negative_effect").toInt();
		this->healthPoints = this->variable("_match3_health_points").toBool();
		this->horizontalBars = this->variable("_match3_horizontal_bars").toBool();
		// Sounds are optional and read once, never on a press.
		this->clickSound = this->optionalVariable("_match3_click_sound");
		this->categorySounds[Match3Board::POSITIVE] = this->optionalVariable("_match3_positive_sound");
		this->categorySounds[Match3Board::NEUTRAL] = this->optionalVariable("_match3_neutral_sound");
		this->categorySounds[Match3Board::NEGATIVE] = this->optionalVariable("_match3_negative_sound");
	}

	void Match3Scene::checkVariables()
	{
		auto atLeastOne = [this](int& value, const char* name) {
			if (value < 1)
			{
				qlog::errorf(logTag, "Match-3 scene '%s': %s is %d, taken as 1.", this->getFullName().c_str(), name, value);
				value = 1;
			}
		};
		atLeastOne(this->positiveEffect, "_match3_positive_effect");
		atLeastOne(this->negativeEffect, "_match3_negative_effect");
		atLeastOne(this->cellWidth, "_match3_width");
		atLeastOne(this->cellHeight, "_match3_height");
		// Written as a negation so that a NaN time fails the test too and becomes 0, meaning no
		// clock.
		if (!(this->playerTime >= 0.0f && this->playerTime <= (float)maxTime))
		{
			qlog::errorf(logTag, "Match-3 scene '%s': _match3_time %f is not between 0 and %d; the player has no clock.", this->getFullName().c_str(), this->playerTime, maxTime);
			this->playerTime = 0.0f;
		}
		// A 0 by 0 size stands for every refusal. The board below is still made, empty, so a
		// completed activation always leaves a board.
		if (this->columns > maxSide || this->rows > maxSide)
		{
			qlog::errorf(logTag, "Match-3 scene '%s': a board of %d x %d cells is larger than %d x %d; no board is built.", this->getFullName().c_str(), this->columns, this->rows, maxSide, maxSide);
			this->columns = 0;
			this->rows = 0;
		}
		else if (this->columns < 1 || this->rows < 1)
		{
			qlog::errorf(logTag, "Match-3 scene '%s': a board of %d x %d cells is empty; no board is built.", this->getFullName().c_str(), this->columns, this->rows);
			this->columns = 0;
			this->rows = 0;
		}
		else if (this->positiveKinds.empty() && this->neutralKinds.empty() && this->negativeKinds.empty())
		{
			qlog::errorf(logTag, "Match-3 scene '%s': no kinds to draw from; no board is built.", this->getFullName().c_str());
			this->columns = 0;
			this->rows = 0;
		}
		this->board.reset(new Match3Board(this->columns, this->rows, this->positiveKinds, this->neutralKinds, this->negativeKinds, this->imageBase));
		// The board is kept and played even when it can offer no move; only the log tells.
		if (this->columns > 0 && !this->board->canHoldMove())
		{
			qlog::errorf(logTag, "Match-3 scene '%s': a board of %d x %d cells with these kinds can offer no move; it needs two kinds, one of them not negative, and room for a line of three after a swap.",
				this->getFullName().c_str(), this->columns, this->rows);
		}
	}

	void Match3Scene::onActivate()
	{
		// Cleared so that each activation logs each missing object and each failing sound once
		// again.
		this->reported.clear();
		this->readVariables();
		this->checkVariables();
		// buildBoard needs the size that checkVariables settled, and fillBoard needs the elements
		// that buildBoard makes.
		this->buildBoard();
		this->busy = true;
		// fillBoard sets processing, so presses wait until the cells have appeared.
		this->fillBoard();
		this->fadeInGui();
		this->busy = false;
		this->showState();
	}

	void Match3Scene::fadeInGui()
	{
		tovanui::Object* gui = this->findObject("minigame_gui");
		if (gui != nullptr)
		{
			gui->setAlpha(0);
			gui->fadeAlpha(255, 1.0f);
		}
	}

	void Match3Scene::onDeactivate()
	{
		// The engine destroyed the root with the elements; they have told us already.
		this->elements.clear();
		this->board.reset();
		this->selectedColumn = -1;
		this->selectedRow = -1;
	}

	void Match3Scene::forgetElement(Match3Element* element)
	{
		// Replaced by null, not erased, so the other elements keep their index column * rows +
		// row.
		std::replace(this->elements.begin(), this->elements.end(), element, (Match3Element*)nullptr);
		if (element->getColumn() == this->selectedColumn && element->getRow() == this->selectedRow)
		{
			this->selectedColumn = -1;
			this->selectedRow = -1;
		}
	}

	void Match3Scene::readKind(Match3Element* element)
	{
		int column = element->getColumn();
		int row = element->getRow();
		// Copies have column and row -1, and any place outside the board is ignored.
		if (this->board == nullptr || column < 0 || column >= this->board->getColumns() || row < 0 || row >= this->board->getRows())
		{
			return;
		}
		tovanui::Image* image = element->getImage();
		if (image == nullptr || dynamic_cast<tovanui::NullImage*>(image) != nullptr)
		{
			// A cell without a picture is -1, which matches nothing.
			this->board->setKind(column, row, -1);
			return;
		}
		// Named as the scene names its pictures: plainly in the element's own dataset.
		qstr name = (image->getDataset() != nullptr && image->getDataset() == element->getDataset() ? image->getName() : image->getFullName());
		// A picture that no list named becomes a new kind: it can make lines but is never drawn.
		this->board->setKind(column, row, this->board->kindOfImage(name));
	}

	void Match3Scene::buildBoard()
	{
		// Also skipped when the elements exist already, so a repeated call builds none.
		if (this->columns < 1 || this->rows < 1 || !this->elements.empty() || this->root == nullptr)
		{
			return;
		}
		this->elements.assign((size_t)this->columns * (size_t)this->rows, nullptr);
		for (int c = 0; c < this->columns; ++c)
		{
			for (int r = 0; r < this->rows; ++r)
			{
				Match3Element* element = new Match3Element(qsprintf("%s_%d_%d", this->imageBase.c_str(), c, r), this, c, r);
				if (this->root->getDataset() != nullptr)
				{
					try
					{
						this->root->getDataset()->registerObjects(element);
					}
					catch (...)
					{
						// Detached first so that its destructor does not call forgetElement; the
						// error then goes on to the caller.
						element->detachScene();
						delete element;
						throw;
					}
				}
				this->root->addChild(element);
				this->elements[c * this->rows + r] = element;
			}
		}
	}

	void Match3Scene::showKind(Match3Element* element, const Match3Board::Cell& cell)
	{
		int kind = this->board->getKind(cell);
		if (kind >= 0)
		{
			// The new picture comes back through setImage and readKind into the board.
			element->trySetImageByName(this->board->getImageName(kind));
		}
		else if (element->getImage() != nullptr)
		{
			// Only when a picture is set, so an empty cell does not go through setImage again.
			element->setImage(nullptr);
		}
	}

	void Match3Scene::showKinds()
	{
		try
		{
			for (int c = 0; c < this->columns; ++c)
			{
				for (int r = 0; r < this->rows; ++r)
				{
					Match3Element* element = this->getElement(c, r);
					if (element != nullptr)
					{
						this->showKind(element, Match3Board::Cell{ c, r });
					}
				}
			}
		}
		catch (...)
		{
			// A picture that is missing leaves its cell showing what it showed: the board plays what is shown.
			for (Match3Element* element : this->elements)
			{
				if (element != nullptr)
				{
					// Every element is read back into the board, and then the error goes on to the
					// caller.
					this->readKind(element);
				}
			}
			throw;
		}
	}

	void Match3Scene::fillBoard()
	{
		try
		{
			// Each fill, at activation and at each restart, adds one to this system variable, even
			// with no board; a failure is only logged.
			Variable& count = VariableDictionary::system().get("inn_templar_count");
			count.set(qsprintf("%d", count.getValue().toInt() + 1));
		}
		catch (const quarn::exception& e)
		{
			qlog::error(logTag, "Match-3 attempts are not counted: " + e.getMessage());
		}
		if (this->board == nullptr || this->elements.empty())
		{
			return;
		}
		Match3Board::Filling filling = this->board->fill(this->random);
		// filling.rerolls + 1 is the number of whole-board draws made.
		if (!filling.lineFree || !filling.move)
		{
			qlog::errorf(logTag, "Match-3 scene '%s': after %d draws the board still %s.", this->getFullName().c_str(), filling.rerolls + 1,
				(filling.lineFree ? "offers no move" : "holds lines"));
		}
		this->showKinds();
		for (int c = 0; c < this->columns; ++c)
		{
			for (int r = 0; r < this->rows; ++r)
			{
				Match3Element* element = this->getElement(c, r);
				if (element == nullptr)
				{
					continue;
				}
				if (this->imageWidth > 0)
				{
					element->setWidth((float)this->imageWidth);
				}
				if (this->imageHeight > 0)
				{
					element->setHeight((float)this->imageHeight);
				}
				// Centred so that scaling grows from the middle; scale 0 hides the cell until its
				// animation starts.
				element->setCenter(element->getSize() * 0.5f);
				element->setPosition(this->columnX(c), this->rowY(r));
				element->setScale(vekta::Vector2(0.0f, 0.0f));
				element->setAngle(0.0f);
				element->setColor(tovan::Color(255, 255, 255, 255));
				element->setZOrder(boardZ);
				element->moveStop();
				element->scaleStop();
				element->rotateStop();
				element->changeColorStop();
				// Cells appear in a wave from the top-left corner: grow, settle, bounce, settle.
				float delay = 0.05f * (float)(2 * c + r);
				// Each cell waits 0.05 s per step of (2 * column + row): cell (2, 1) starts after
				// 0.25 s, and cell (0, 0) at once.
				element->scaleQueue(1.3f, 1.3f, 4.0f, delay);
				makeSine(element->scaleXQueue(1.3f, 4.0f, delay + 0.25f), 1.15f, 0.15f, 0.0625f, 0.75f);
				makeSine(element->scaleYQueue(1.3f, 4.0f, delay + 0.25f), 1.15f, 0.15f, 0.0625f, 0.75f);
				makeSine(element->scaleXQueue(1.0f, 4.0f, delay + 0.375f), 1.05f, 0.05f, 0.1875f, 1.75f);
				makeSine(element->scaleYQueue(1.0f, 4.0f, delay + 0.375f), 1.05f, 0.05f, 0.1875f, 1.75f);
			}
		}
		// A new round with full health, the whole time and no selection; processing holds presses
		// until onUpdate finds the animations done.
		this->playerRemaining = this->playerTime;
		this->enemyHealth = fullHealth;
		this->processing = true;
		this->selectedColumn = -1;
		this->selectedRow = -1;
	}

	void Match3Scene::select(Match3Element* element)
	{
		this->selectedColumn = element->getColumn();
		this->selectedRow = element->getRow();
		makeSine(element->scaleX(1.1f, 2.0f), 1.1f, 0.1f, 0.375f, -1.0f);
		tovanui::Animator* y = element->scaleY(1.1f, 2.0f);
		makeSine(y, 1.1f, 0.1f, 0.375f, -1.0f);
		// The height pulse starts 0.125 s after the width pulse.
		y->setDelay(0.125f);
	}

	void Match3Scene::pressElement(Match3Element* element)
	{
		// Presses count only while nothing is processing and no resolve waits, and only for an
		// element of this scene.
		if (this->processing || this->resolvePending || this->board == nullptr || element->getScene() != this)
		{
			return;
		}
		this->playSound(this->clickSound);
		int column = element->getColumn();
		int row = element->getRow();
		// The first press selects; pressing the selected cell again deselects it.
		if (this->selectedColumn < 0)
		{
			this->select(element);
			return;
		}
		Match3Element* selected = this->getElement(this->selectedColumn, this->selectedRow);
		if (column == this->selectedColumn && row == this->selectedRow)
		{
			element->scale(1.0f, 1.0f, 8.0f);
			this->selectedColumn = -1;
			this->selectedRow = -1;
			return;
		}
		// Only a neighbour in the same row or column counts: with (2, 3) selected, (3, 3) swaps
		// and (3, 4) is ignored, the selection kept.
		if (std::abs(column - this->selectedColumn) + std::abs(row - this->selectedRow) != 1 || selected == nullptr)
		{
			return;
		}
		Match3Board::Cell pressedCell{ column, row };
		Match3Board::Cell selectedCell{ this->selectedColumn, this->selectedRow };
		this->board->swap(pressedCell, selectedCell);
		// Any line on the board after the swap lets it stand.
		bool line = this->board->hasMatches();
		if (!line)
		{
			// No line would form: nothing moves and the selection stays.
			this->board->swap(pressedCell, selectedCell);
			return;
		}
		this->selectedColumn = -1;
		this->selectedRow = -1;
		selected->scaleStop();
		selected->setScale(vekta::Vector2(1.0f, 1.0f));
		// The kinds have changed places; the pictures start where they were and cross.
		this->showKind(element, pressedCell);
		this->showKind(selected, selectedCell);
		element->setPosition(this->columnX(selectedCell.column), this->rowY(selectedCell.row));
		selected->setPosition(this->columnX(pressedCell.column), this->rowY(pressedCell.row));
		element->setZOrder(9200);
		selected->setZOrder(9100);
		element->move(this->columnX(pressedCell.column), this->rowY(pressedCell.row), 4.0f);
		selected->move(this->columnX(selectedCell.column), this->rowY(selectedCell.row), 4.0f);
		for (tovanui::Animator* animator : { element->scaleX(1.3f, 2.0f), element->scaleY(1.3f, 2.0f), selected->scaleX(0.7f, 2.0f), selected->scaleY(0.7f, 2.0f) })
		{
			animator->setFunction(tovanui::Animator::SINE);
			animator->setPeriods(0.5f);
		}
		// The next idle frame in onUpdate resolves the lines.
		this->processing = true;
		this->resolvePending = true;
	}

	bool Match3Scene::hasRunningAnimators() const
	{
		// tryGetObject is used directly, not findObject, so a missing gui asked for every frame is
		// not logged here.
		tovanui::Object* gui = (this->chapter != nullptr ? this->chapter->tryGetObject("minigame_gui") : nullptr);
		if (gui != nullptr && !gui->getDynamicAnimators().empty())
		{
			return true;
		}
		for (Match3Element* element : this->elements)
		{
			if (element != nullptr && !element->getDynamicAnimators().empty())
			{
				return true;
			}
		}
		return false;
	}

	bool Match3Scene::isIdle() const
	{
		// True when no step waits, no round is ending and nothing animates.
		return (!this->processing && !this->resolvePending && !this->collapsePending && !this->checkPending && !this->lost && !this->restarting &&
			!this->hasRunningAnimators());
	}

	void Match3Scene::onUpdate(float seconds)
	{
		// While paused, the scene, the lock and the clock get 0 seconds.
		float t = (Session::isPaused() ? 0.0f : seconds);
		Scene::onUpdate(t);
		if (this->inputLockTime >= 0.0f)
		{
			// The lock counts down and then rests at -1; the pointer handlers pass input only
			// below 0.
			this->inputLockTime -= t;
			if (this->inputLockTime < 0.0f)
			{
				this->inputLockTime = -1.0f;
			}
		}
		// busy stops every step and the clock; solve and skip set it, and startLosing clears it.
		if (!this->busy)
		{
			if (this->columns > 0 && this->rows > 0 && !this->hasRunningAnimators())
			{
				// Every animation is done, so the elements get back their resting look, whatever
				// step they came from.
				this->processing = false;
				for (Match3Element* element : this->elements)
				{
					if (element != nullptr)
					{
						element->setZOrder(boardZ);
						element->setAngle(0.0f);
						element->setColor(tovan::Color(255, 255, 255, 255));
						element->setScale(vekta::Vector2(1.0f, 1.0f));
					}
				}
				if (!this->lost && !this->restarting && this->checkPending)
				{
					this->checkPending = false;
					// After a collapse, lines made by the refill start the next cascade step.
					if (this->board->hasMatches())
					{
						this->resolvePending = true;
						this->processing = true;
					}
				}
			}
			// One step per idle frame, in this order: a swap goes through resolve, collapse and
			// check, and repeats while lines form.
			if (!this->processing)
			{
				if (this->collapsePending)
				{
					this->collapsePending = false;
					this->checkPending = true;
					this->processing = true;
					this->collapseBoard();
				}
				else if (this->resolvePending)
				{
					this->resolvePending = false;
					this->collapsePending = true;
					this->processing = true;
					this->resolveMatches();
				}
				else if (this->restarting)
				{
					this->fillBoard();
					this->fadeInGui();
					this->restarting = false;
				}
				else if (this->lost)
				{
					this->startLosing();
				}
			}
			// Health 0 ends the game once, since busy then keeps onUpdate from coming back here.
			if (this->enemyHealth == 0)
			{
				this->busy = true;
				this->solve();
			}
			else if (!this->lost && !this->restarting && this->playerTime > 0.0f)
			{
				// The clock runs while cells animate, but only when a time was set and no round is
				// ending.
				this->playerRemaining = std::max(this->playerRemaining - t, 0.0f);
				if (this->playerRemaining == 0.0f)
				{
					this->lost = true;
				}
			}
		}
		this->showState();
	}

	void Match3Scene::startLosing()
	{
		this->busy = false;
		// lost is cleared so that this runs once; restarting makes the next idle frame fill a new
		// board.
		this->lost = false;
		this->processing = true;
		this->restarting = true;
		this->selectedColumn = -1;
		this->selectedRow = -1;
		for (Match3Element* element : this->elements)
		{
			if (element != nullptr)
			{
				this->animateOut(element, Match3Board::NEGATIVE);
			}
		}
		tovanui::Object* gui = this->findObject("minigame_gui");
		if (gui != nullptr)
		{
			gui->fadeAlpha(0, 1.0f);
		}
	}

	void Match3Scene::animateOut(Match3Element* element, Match3Board::Category category)
	{
		switch (category)
		{
		case Match3Board::POSITIVE:
			element->scale(1.3f, 1.3f, 1.0f);
			element->fadeAlpha(0, 1.0f);
			element->changeRed(0, 2.0f);
			element->changeBlue(0, 2.0f);
			break;
		case Match3Board::NEGATIVE:
			element->scale(0.75f, 0.75f, 1.0f);
			element->changeGreen(0, 4.0f);
			element->changeBlue(0, 4.0f);
			element->fadeAlpha(0, 1.0f);
			break;
		case Match3Board::NEUTRAL:
			element->rotate(360.0f, 2.0f);
			element->scale(0.0f, 0.0f, 2.0f);
			element->fadeAlpha(0, 2.0f);
			break;
		}
	}

	void Match3Scene::resolveMatches()
	{
		// Health and time take the resolution's values; the board itself changes only in
		// collapseBoard.
		Match3Board::Resolution resolution = this->board->resolve(this->enemyHealth, this->playerRemaining, this->positiveEffect, this->negativeEffect);
		this->enemyHealth = resolution.enemyHealth;
		this->playerRemaining = resolution.playerRemaining;
		for (const Match3Board::Cell& cell : resolution.cells)
		{
			Match3Element* element = this->getElement(cell.column, cell.row);
			if (element != nullptr)
			{
				this->animateOut(element, this->board->getCategory(this->board->getKind(cell)));
			}
		}
		// One sound per category present, however many lines of it there are.
		for (int category : { Match3Board::POSITIVE, Match3Board::NEUTRAL, Match3Board::NEGATIVE })
		{
			if (resolution.categories[category])
			{
				this->playSound(this->categorySounds[category]);
			}
		}
	}

	void Match3Scene::collapseBoard()
	{
		struct Look
		{
			float y;
			vekta::Vector2 scale;
			float angle;
			tovan::Color color;
		};
		// resolve is asked again for the cells alone: the effects 1 and 1, and the health it
		// returns, go unused.
		std::vector<Match3Board::Cell> removed = this->board->resolve(this->enemyHealth, this->playerRemaining, 1, 1).cells;
		Match3Board::Collapse collapse = this->board->collapse(removed, this->random);
		// A missing move is logged only when the board can hold one.
		if (!collapse.move && this->board->canHoldMove())
		{
			qlog::errorf(logTag, "Match-3 scene '%s': after %d draws the refilled board offers no move.", this->getFullName().c_str(), collapse.rerolls + 1);
		}
		this->showKinds();
		for (int c = 0; c < this->columns; ++c)
		{
			// Contents move with their place on screen, so the fall starts where each one was.
			std::vector<Look> looks(this->rows);
			for (int r = 0; r < this->rows; ++r)
			{
				Match3Element* element = this->getElement(c, r);
				looks[r] = (element != nullptr ? Look{ element->getY(), element->getScale(), element->getAngle(), element->getColor() } :
					Look{ this->rowY(r), vekta::Vector2(1.0f, 1.0f), 0.0f, tovan::Color(255, 255, 255, 255) });
			}
			// count new cells fill rows 0 to count - 1. An element keeps its column and row but
			// takes the look of the one whose content it now shows, and a new cell starts count
			// rows above its place: with count 2, row 0 starts at rowY(-2).
			int count = collapse.newCells[c];
			for (int r = 0; r < this->rows; ++r)
			{
				Match3Element* element = this->getElement(c, r);
				if (element == nullptr)
				{
					continue;
				}
				int source = collapse.sources[c][r];
				if (source >= 0)
				{
					const Look& look = looks[source];
					element->setY(look.y);
					element->setScale(look.scale);
					element->setAngle(look.angle);
					element->setColor(look.color);
				}
				else
				{
					element->setX(this->columnX(c));
					element->setY(this->rowY(r - count));
					element->setAngle(0.0f);
					element->setColor(tovan::Color(255, 255, 255, 255));
				}
				element->setScale(vekta::Vector2(1.0f, 1.0f));
				element->setAlpha(255);
				// The distance in cells from the element's start to row r; cellHeight is at least
				// 1 after checkVariables. An element already in place gets no move, and the move's
				// argument is 3 divided by the distance.
				float distance = std::fabs((element->getY() - (float)this->boardY) / (float)this->cellHeight - (float)r);
				if (distance != 0.0f)
				{
					element->moveY(this->rowY(r), 3.0f / distance)->setAcceleration(2.5f);
				}
			}
		}
	}

	void Match3Scene::solve()
	{
		// While the lock still runs, a second solve is ignored.
		if (this->inputLockTime > 0.0f)
		{
			return;
		}
		this->inputLockTime = 2.0f;
		this->playSound("ui.minigame_solved");
		if (Session::activeScene != nullptr)
		{
			Session::activeScene->execute("OnSolved()", true);
		}
	}

	void Match3Scene::skip()
	{
		// The sound and a new 2 s lock come only when no lock runs. With health 0 and busy set,
		// onUpdate stops every step and the clock and does not reach solve.
		if (this->inputLockTime <= 0.0f)
		{
			this->inputLockTime = 2.0f;
			this->playSound("ui.minigame_solved");
		}
		this->enemyHealth = 0;
		this->busy = true;
	}

	bool Match3Scene::onPointerPressed()
	{
		// Input reaches the scene only once the lock has ended at -1.
		return (this->inputLockTime < 0.0f ? Scene::onPointerPressed() : false);
	}

	bool Match3Scene::onPointerReleased()
	{
		return (this->inputLockTime < 0.0f ? Scene::onPointerReleased() : false);
	}

	tovanui::Object* Match3Scene::findObject(const qstr& name)
	{
		tovanui::Object* object = this->chapter->tryGetObject(name);
		// Logged once per name until the next activation.
		if (object == nullptr && this->reported.insert("object " + name).second)
		{
			qlog::errorf(logTag, "Match-3 scene '%s': the chapter has no object '%s'; it is not shown.", this->getFullName().c_str(), name.c_str());
		}
		return object;
	}

	void Match3Scene::playSound(const qstr& name)
	{
		if (name.empty() || mirl::manager == nullptr)
		{
			return;
		}
		// The chapter completes the name; a sound that fails to play is warned of once per name.
		qstr fullName = this->chapter->makeFullName(name);
		try
		{
			mirl::manager->play(fullName, 0.0f, false, 1.0f);
		}
		catch (const quarn::exception& e)
		{
			if (this->reported.insert("sound " + fullName).second)
			{
				qlog::warn(logTag, "Match-3 scene '" + this->getFullName() + "' plays no sound '" + fullName + "': " + e.getMessage());
			}
		}
	}

	void Match3Scene::showState()
	{
		// Without health points the bars are scaled: enemy health 600 gives 0.6, along x with
		// horizontal bars and along y otherwise.
		if (!this->healthPoints)
		{
			auto setBar = [this](const char* name, float value) {
				tovanui::Object* bar = this->findObject(name);
				if (bar != nullptr)
				{
					vekta::Vector2 scale = bar->getScale();
					(this->horizontalBars ? scale.x : scale.y) = value;
					bar->setScale(scale);
				}
			};
			setBar("enemy_bar_progress", (float)this->enemyHealth / (float)fullHealth);
			// Without a clock the player bar is left as it is.
			if (this->playerTime > 0.0f)
			{
				setBar("player_bar_progress", this->playerRemaining / this->playerTime);
			}
			return;
		}
		// Markers stand for lost points and appear from the highest index down. They are
		// numbered from 0 on: the first one missing ends the row, so a long time with few
		// markers costs no more than the markers there are.
		if (this->positiveEffect > 0)
		{
			for (int i = 0; i < fullHealth / this->positiveEffect; ++i)
			{
				tovanui::Object* marker = this->findObject(qsprintf("enemy_health_%d", i));
				if (marker == nullptr)
				{
					break;
				}
				// Marker i shows once health is below i * positiveEffect. With an effect of 400
				// there are markers 0 and 1, and at health 200 marker 1 shows while marker 0 does
				// not.
				marker->setVisible(this->enemyHealth < i * this->positiveEffect);
			}
		}
		if (this->playerTime > 0.0f && this->negativeEffect > 0)
		{
			// Time is clamped to maxTime, so there are at most maxTime / negativeEffect markers.
			int points = (int)std::min(this->playerTime, (float)maxTime);
			for (int i = 0; i < points / this->negativeEffect; ++i)
			{
				tovanui::Object* marker = this->findObject(qsprintf("player_health_%d", i));
				if (marker == nullptr)
				{
					break;
				}
				marker->setVisible(this->playerRemaining < (float)(i * this->negativeEffect));
			}
		}
	}
}
