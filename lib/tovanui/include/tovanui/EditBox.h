#pragma once
// The text-entry widget: a label with button behaviour, a blinking caret, keyboard editing,
// a selection made by mouse drag or shifted cursor keys, an input filter, a length limit, a
// password character, a placeholder while empty and unfocused, single- or multi-line layout,
// and scrolling in whole line heights that keeps the caret in view. Caret and selection
// count characters (not bytes); keys are Windows virtual-key codes, typed text arrives as
// code points.

#include <fenro/RenderLine.h>
#include <tovan/Color.h>
#include <vekta/Rectangle.h>
#include <vekta/Vector2.h>

#include "tovanui/Label.h"
#include "tovanui/WithButton.h"

namespace fenro
{
	class Font;
}

namespace tovanui
{
	class EditBox : public WithButton<Label>
	{
	public:
		// Empty text, left formatted, without markup, on a black background.
		EditBox(const qstr& name);
		// Copies the settings, the text, the caret and the selection; scroll, modifiers and the
		// blink start afresh and every layout is redone.
		EditBox(const EditBox& other);
		~EditBox() override;

		static Object* createInstance(const qstr& name);

		EditBox* clone() override;
		qstr getClassName() const override;
		// The placeholder follows the language of its key; gaining the focus shows the virtual keyboard.
		void notifyEvent(const qstr& type, EventArgs* args) override;
		// The label's table, then the edit box's own.
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;
		// Blinks the caret and redoes the pending layouts; during a drag the caret follows the
		// cursor and the selection grows from where the drag began.
		void update(float timeDelta) override;
		void setFocused(bool value) override;
		void draw() override;

		// A press places the caret under the cursor and takes the focus.
		bool onMouseDown(tovan::Key keyCode) override;
		bool onMouseUp(tovan::Key keyCode) override;
		void onMouseCancel(tovan::Key keyCode) override;
		bool onMouseMove() override;
		// Editing and caret keys while focused; always false, so keys travel on.
		bool onKeyDown(tovan::Key keyCode) override;
		bool onKeyUp(tovan::Key keyCode) override;
		// Types the character while focused when the font has it and the filter allows it;
		// control characters are never typed.
		bool onChar(unsigned int charCode) override;
		bool onButtonDown(int buttonCode) override;
		bool onButtonUp(int buttonCode) override;

		// Filters and cuts the text, then stores it as the label does ("TextChanged" when it
		// differs); the caret is clamped and the selection cleared.
		void setText(const qstr& value) override;
		// Clamped to 0..the character count; a caret search still pending is dropped.
		void setCaretIndex(int index);
		// 0 unless selectable; else clamped so that both ends lie in the text.
		void setSelectionCount(int count);
		// The placeholder of the dataset's text key; without a dataset the key waits for one.
		void setEmptyTextKey(const qstr& key);
		// Cuts the text to the maximum length, without an event.
		void truncateToMaxLength();

		// Editing at the caret; the text is written directly: no "TextChanged", the key stays.
		void insertChar(unsigned int code);
		void deleteLeft(int count);
		void deleteRight(int count);
		void deleteWordLeft();
		void deleteWordRight();
		// Removes the selection; false when there was none.
		bool deleteSelection();
		// Caret moves; with Shift held in a selectable box the selection keeps its far end.
		void moveHome();
		void moveEnd();
		void moveLeft();
		void moveRight();
		void moveWordLeft();
		void moveWordRight();
		void moveLineUp();
		void moveLineDown();

		int getCaretIndex() const { return this->caretIndex; }
		int getSelectionCount() const { return this->selectionCount; }
		int getMaxLength() const { return this->maxLength; }
		char getPasswordChar() const { return this->passwordChar; }
		qstr getFilter() const { return this->filter; }
		qstr getEmptyText() const { return this->emptyText; }
		qstr getEmptyTextKey() const { return this->emptyTextKey; }
		bool isMultiLine() const { return this->multiLine; }
		bool isSelectable() const { return this->selectable; }
		vekta::Rectangle getCaretRect() const { return this->caretRect; }
		int getScrollX() const { return this->scrollX; }
		int getScrollY() const { return this->scrollY; }
		float getBlinkTimer() const { return this->blinkTimer; }
		const qarray<vekta::Rectangle>& getSelectionRects() const { return this->selectionRects; }

	protected:
		// The metrics and placement every layout of the box shares.
		struct Frame
		{
			float lineHeight = 0.0f;
			float descender = 0.0f;
			float baseX = 0.0f;
			float baseY = 0.0f;
			// 0 top, 0.5 centre, 1 bottom.
			float k = 0.0f;
			// Added to a layout y to give a box y.
			float mapY = 0.0f;
		};

		qstr emptyText;
		qstr emptyTextKey;
		tovan::Color emptyTextColor;
		int maxLength;
		char passwordChar;
		qstr filter;
		int caretIndex;
		vekta::Vector2 caretOffset;
		bool multiLine;
		bool selectable;
		int selectionCount;
		tovan::Color selectionColor;
		bool disabledOffset;
		vekta::Rectangle caretRect;
		int scrollX;
		int scrollY;
		bool ctrlDown;
		bool shiftDown;
		float blinkTimer;
		bool caretFromPointPending;
		bool caretDirty;
		bool selectionDirty;
		bool heightWarned;
		vekta::Vector2 lastPoint;
		qarray<vekta::Rectangle> selectionRects;

		// The text as shown: the password string of equal length when there is a password character.
		qstr _shownText() const;
		// Writes the text without an event and marks the layouts due.
		void _writeText(const qstr& value);
		// The code point of the character at that index.
		unsigned int _charAt(int index) const;
		// Moves the caret and applies the selection rule of a caret move from old.
		void _moveCaret(int index);
		// The frame of the box's font; false when the renderer does not know it.
		bool _getFrame(Frame& frame);
		// The text laid out in (0, 0, width, 100000) in the box's font and formatting.
		qarray<fenro::RenderLine> _layout(const qstr& text);
		// The caret position in box space (without scroll) before the character at index of
		// the shown text; lineIndex receives the index of its line in lines.
		vekta::Vector2 _caretPoint(const Frame& frame, const qstr& shown, const qarray<fenro::RenderLine>& lines,
			int index, int& lineIndex);
		// The caret index under lastPoint, when pending.
		void _updateCaretFromPoint();
		// The character index under a box point; false when the renderer does not know the font.
		bool _caretIndexAt(const vekta::Vector2& point, int& index);
		// The byte offset in the shown text under x on a line.
		int _byteInLine(const qstr& shown, const fenro::RenderLine& line, float lx);
		// The caret rectangle, the scroll and the text offset, when due.
		void _updateCaretLayout();
		// One rectangle per line the selection covers, when due.
		void _updateSelectionLayout();
		// Draws the caret as a vertical line.
		void _drawCaret(const vekta::Rectangle& drawRect);
	};
}
