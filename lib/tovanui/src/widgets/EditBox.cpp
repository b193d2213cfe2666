/*
 * Implements a single- or multi-line text field on top of the label and button bases: key and
 * character input edit the UTF-8 text through a caret index and a signed selection count, both
 * counted in characters rather than bytes. Edits only set caretDirty and selectionDirty; update()
 * then lays the text out through the renderer and recomputes the caret rectangle, the scroll in
 * whole line heights and the selection rectangles. Presses and drags store a local point and set
 * caretFromPointPending, which update() turns into a caret index by hit-testing the laid-out
 * lines. draw() briefly swaps in the masked or placeholder text and color, draws background,
 * selection, label, border and blinking caret, then restores them.
 */
#include "tovanui/EditBox.h"

#include <cmath>

#include <fenro/Font.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/Vertex.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovan/tovanUtil.h>

#include "tovanui/Dataset.h"
#include "tovanui/Event.h"
#include "tovanui/tovanuiMain.h"

#include "widgetDrawing.h"

namespace tovanui
{
	namespace
	{
		// Keys the box handles (Windows virtual-key codes).
		const tovan::Key KEY_BACKSPACE = 8;
		const tovan::Key KEY_ENTER = 13;
		const tovan::Key KEY_SHIFT = 16;
		const tovan::Key KEY_CTRL = 17;
		const tovan::Key KEY_ALT = 18;
		const tovan::Key KEY_END = 35;
		const tovan::Key KEY_HOME = 36;
		const tovan::Key KEY_LEFT = 37;
		const tovan::Key KEY_UP = 38;
		const tovan::Key KEY_RIGHT = 39;
		const tovan::Key KEY_DOWN = 40;
		const tovan::Key KEY_DELETE = 46;
		const tovan::Key KEY_A = 65;

		// The layout rectangle is this high so that no line is ever dropped.
		const float layoutHeight = 100000.0f;

		// UTF-8 continuation bytes have the pattern 10xxxxxx; every other byte starts a character,
		// which is how the helpers below count characters.
		bool isContinuationByte(char c)
		{
			return (((unsigned char)c & 0xC0) == 0x80);
		}

		// The byte offset of the character at index (the text's size past the end).
		int byteOffset(const qstr& text, int index)
		{
			int characters = 0;
			// Only lead bytes are counted, so for "aéb" (é is two bytes) index 2 lands on byte 3;
			// an index past the last character, or a negative one, gives the byte size.
			for (int i = 0; i < (int)text.size(); ++i)
			{
				if (!isContinuationByte(text.data()[i]))
				{
					if (characters == index)
					{
						return i;
					}
					++characters;
				}
			}
			return (int)text.size();
		}

		// The number of characters that begin in the first bytes of the text; the one place
		// where the renderer's byte offsets become character indices.
		int charactersIn(const qstr& text, int bytes)
		{
			int characters = 0;
			// Example: "aéb" with 2 bytes counts 'a' and the lead byte of é, giving 2; a byte
			// count ending inside a character still counts that character.
			for (int i = 0; i < bytes && i < (int)text.size(); ++i)
			{
				if (!isContinuationByte(text.data()[i]))
				{
					++characters;
				}
			}
			return characters;
		}

		// The text without the characters from start to end.
		qstr removeCharacters(const qstr& text, int start, int end)
		{
			// Both bounds become byte offsets first, so a multi-byte character is removed whole.
			int from = byteOffset(text, start);
			int to = byteOffset(text, end);
			return qstr(text.substr(0, from) + text.substr(to));
		}

		bool isControlCharacter(unsigned int code)
		{
			// Rejects C0 controls, DEL and the C1 range; onChar uses this, so a line break reaches
			// the text only through the Enter key's insertChar.
			return (code < 32 || (code >= 127 && code < 160));
		}

		void showVirtualKeyboard()
		{
			if (tovan::window != nullptr)
			{
				tovan::window->showVirtualKeyboard();
			}
		}

		// Rounds up, so a scroll correction of 0.3 lines still moves a whole line.
		float clampedDistance(float value)
		{
			return (float)std::ceil(value);
		}
	}

	// The background defaults to opaque black, which draw() uses for the fill and for the border's
	// alpha; caret and selection start dirty so the first update lays them out.
	EditBox::EditBox(const qstr& name) :
		WithButton(name), emptyTextColor(255, 255, 255, 255), maxLength(0), passwordChar(0), caretIndex(0),
		multiLine(false), selectable(false), selectionCount(0), selectionColor(127, 127, 127, 255), disabledOffset(false),
		scrollX(0), scrollY(0), ctrlDown(false), shiftDown(false), blinkTimer(0.0f), caretFromPointPending(true),
		caretDirty(true), selectionDirty(true), heightWarned(false)
	{
		this->text = "";
		this->horzFormatting = fenro::Horizontal::LEFT;
		this->textFormatting = false;
		this->backgroundColor = tovan::Color(0, 0, 0, 255);
	}

	// Editing settings, caret and selection are copied, but scroll, modifier keys, blink and every
	// layout cache restart, so the copy lays itself out on its first update.
	EditBox::EditBox(const EditBox& other) :
		WithButton(other), emptyText(other.emptyText), emptyTextKey(other.emptyTextKey),
		emptyTextColor(other.emptyTextColor), maxLength(other.maxLength), passwordChar(other.passwordChar),
		filter(other.filter), caretIndex(other.caretIndex), caretOffset(other.caretOffset), multiLine(other.multiLine),
		selectable(other.selectable), selectionCount(other.selectionCount), selectionColor(other.selectionColor),
		disabledOffset(other.disabledOffset), scrollX(0), scrollY(0), ctrlDown(false), shiftDown(false),
		blinkTimer(0.0f), caretFromPointPending(true), caretDirty(true), selectionDirty(true), heightWarned(false)
	{
	}

	EditBox::~EditBox()
	{
	}

	Object* EditBox::createInstance(const qstr& name)
	{
		return new EditBox(name);
	}

	EditBox* EditBox::clone()
	{
		return new EditBox(*this);
	}

	qstr EditBox::getClassName() const
	{
		return "EditBox";
	}

	void EditBox::notifyEvent(const qstr& type, EventArgs* args)
	{
		// A key set before the box had a dataset is read once it has one.
		if ((type == Event::LocalizationChanged || type == Event::RegisteredInDataset) && this->emptyTextKey != "")
		{
			this->setEmptyTextKey(this->emptyTextKey);
		}
		// A focus that arrives while the box is pressed does not open the keyboard here; onMouseUp
		// opens it once the click completes.
		if (type == Event::FocusGained && !this->pushed)
		{
			showVirtualKeyboard();
		}
		Label::notifyEvent(type, args);
	}

	// Properties.

	qarray<PropertyDescription> EditBox::getPropertyDescriptions() const
	{
		// Built on the first call and shared by every later call; Label's descriptions are read
		// only that once.
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Label::getPropertyDescriptions();
			descriptions << PropertyDescription("max_length", PropertyDescription::INT);
			descriptions << PropertyDescription("password_char", PropertyDescription::CHAR);
			descriptions << PropertyDescription("filter", PropertyDescription::STRING);
			descriptions << PropertyDescription("empty_text", PropertyDescription::STRING);
			descriptions << PropertyDescription("empty_text_key", PropertyDescription::STRING);
			descriptions << PropertyDescription("empty_text_color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("caret_index", PropertyDescription::INT);
			descriptions << PropertyDescription("selectable", PropertyDescription::BOOL);
			descriptions << PropertyDescription("multi_line", PropertyDescription::BOOL);
			descriptions << PropertyDescription("caret_offset", PropertyDescription::VECTOR2);
			descriptions << PropertyDescription("caret_offset_x", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("caret_offset_y", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("disabled_offset", PropertyDescription::BOOL);
			descriptions << PropertyDescription("selection_color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("space_hack", PropertyDescription::BOOL);
		}
		return descriptions;
	}

	qstr EditBox::getProperty(const qstr& name)
	{
		if (name == "max_length")			return qstr(this->maxLength);
		// A zero char means no masking and reads back as an empty string.
		if (name == "password_char")		return (this->passwordChar != 0 ? qstr(this->passwordChar) : qstr(""));
		if (name == "filter")				return this->filter;
		if (name == "empty_text")			return this->emptyText;
		if (name == "empty_text_key")		return this->emptyTextKey;
		if (name == "empty_text_color")		return this->emptyTextColor.hex();
		if (name == "cursor_index")
		{
			qlog::warn(logTag, "'cursor_index' is deprecated. Use 'caret_index' instead.");
			return qstr(this->caretIndex);
		}
		if (name == "caret_index")			return qstr(this->caretIndex);
		if (name == "selection_count")		return qstr(this->selectionCount);
		if (name == "selectable")			return (this->selectable ? "1" : "0");
		if (name == "multi_line")			return (this->multiLine ? "1" : "0");
		if (name == "caret_offset")			return tovan::vector2ToStr(this->caretOffset);
		if (name == "caret_offset_x")		return qstr(this->caretOffset.x);
		if (name == "caret_offset_y")		return qstr(this->caretOffset.y);
		if (name == "disabled_offset")		return (this->disabledOffset ? "1" : "0");
		if (name == "selection_color")		return this->selectionColor.hex();
		return Label::getProperty(name);
	}

	bool EditBox::setProperty(const qstr& name, const qstr& value)
	{
		bool handled = true;
		if (name == "max_length")
		{
			// Zero or a negative value means no limit, so only a positive value trims the current
			// text.
			this->maxLength = value.toInt();
			if (this->maxLength > 0)
			{
				this->truncateToMaxLength();
			}
		}
		else if (name == "password_char")		this->passwordChar = (value.size() > 0 ? value.data()[0] : 0);
		else if (name == "filter")
		{
			// Running the current text through setText again applies the new filter and length
			// limit and clears the selection.
			this->filter = value;
			this->setText(qstr(this->text));
		}
		else if (name == "empty_text")
		{
			// A literal placeholder drops the key, so later localization events no longer
			// overwrite it.
			this->emptyText = value;
			this->emptyTextKey = "";
		}
		else if (name == "empty_text_key")		this->setEmptyTextKey(value);
		else if (name == "empty_text_color")	this->emptyTextColor.set(value);
		else if (name == "cursor_index")
		{
			qlog::warn(logTag, "'cursor_index=' is deprecated. Use 'caret_index=' instead.");
			this->setCaretIndex(value.toInt());
		}
		else if (name == "caret_index")			this->setCaretIndex(value.toInt());
		else if (name == "selection_count")		this->setSelectionCount(value.toInt());
		else if (name == "selectable")			this->selectable = value.toBool();
		else if (name == "multi_line")			this->multiLine = value.toBool();
		else if (name == "caret_offset")		this->caretOffset = tovan::strToVector2(value);
		else if (name == "caret_offset_x")		this->caretOffset.x = value.toFloat();
		else if (name == "caret_offset_y")		this->caretOffset.y = value.toFloat();
		else if (name == "disabled_offset")		this->disabledOffset = value.toBool();
		else if (name == "selection_color")		this->selectionColor.set(value);
		else
		{
			handled = Label::setProperty(name, value);
		}
		if (handled)
		{
			// Font, formatting, size and text all move the caret and the selection.
			this->caretDirty = true;
			this->selectionDirty = true;
		}
		return handled;
	}

	// Text, caret and selection.

	void EditBox::setText(const qstr& value)
	{
		qstr result = value;
		// The filter keeps only listed characters plus line breaks, and is skipped when either it
		// or the text is empty; e.g. filter "0123456789" turns "a1\n2" into "1\n2".
		if (result != "" && this->filter != "")
		{
			qustr allowed = this->filter.uStr();
			qarray<unsigned int> kept;
			for (unsigned int code : result.uStr())
			{
				if (code == '\n' || allowed.find(code) != qustr::npos)
				{
					kept << code;
				}
			}
			result = qstr::fromUnicode(kept);
		}
		// The limit counts characters, so a limit of 3 keeps "aéb" whole even though it takes 4
		// bytes.
		if (this->maxLength > 0 && result.utf8Size() > this->maxLength)
		{
			result = result.utf8SubString(0, this->maxLength);
		}
		// An unchanged text does not by itself force a relayout.
		if (result != this->text)
		{
			this->caretDirty = true;
			this->selectionDirty = true;
		}
		Label::setText(result);
		// Clamps the old caret into the new text and drops any selection, so both stay inside it.
		this->setCaretIndex(this->caretIndex);
		this->setSelectionCount(0);
	}

	void EditBox::setCaretIndex(int index)
	{
		// A caret given outright wins over a search still pending from an earlier point (the
		// one from construction would otherwise undo a caret a dataset gave).
		this->caretFromPointPending = false;
		int count = this->text.utf8Size();
		// Clamps into 0..character count: 7 on a 5-character text becomes 5, and -2 becomes 0.
		index = (index < 0 ? 0 : (index > count ? count : index));
		if (index != this->caretIndex)
		{
			this->caretIndex = index;
			this->caretDirty = true;
			this->selectionDirty = true;
			// Both ends of the selection stay inside the text.
			this->setSelectionCount(this->selectionCount);
		}
		// Every call restarts the blink, even with the same index, so the caret shows at once
		// after each move or edit.
		this->blinkTimer = 0.0f;
	}

	void EditBox::setSelectionCount(int count)
	{
		// The count is signed: positive selects characters after the caret, negative ones before
		// it. It is clamped so caret plus count stays in 0..length, e.g. caret 2 in 5 characters
		// allows -2..3; a box that is not selectable always has zero.
		if (!this->selectable)
		{
			count = 0;
		}
		else
		{
			int characters = this->text.utf8Size();
			count = (count < -this->caretIndex ? -this->caretIndex : count);
			count = (count > characters - this->caretIndex ? characters - this->caretIndex : count);
		}
		if (count != this->selectionCount)
		{
			this->selectionCount = count;
			this->selectionDirty = true;
		}
	}

	// Without a dataset only the key is stored; notifyEvent resolves it once the box is registered
	// or the localization changes.
	void EditBox::setEmptyTextKey(const qstr& givenKey)
	{
		qstr key = givenKey;
		Dataset* dataset = this->getDataset();
		if (dataset != nullptr)
		{
			this->emptyText = dataset->getCompositeText(key);
		}
		this->emptyTextKey = key;
	}

	void EditBox::truncateToMaxLength()
	{
		// Its one caller passes only a positive limit; _writeText skips the filter and selection
		// reset of setText, and setCaretIndex then clamps the caret into the shorter text.
		if (this->maxLength < this->text.utf8Size())
		{
			this->_writeText(this->text.utf8SubString(0, this->maxLength));
			this->setCaretIndex(this->caretIndex);
		}
	}

	qstr EditBox::_shownText() const
	{
		// With a mask char each character, multi-byte or not, becomes one copy of it, so character
		// indices match the masked layout one to one.
		if (this->passwordChar == 0)
		{
			return this->text;
		}
		return qstr(std::string(this->text.utf8Size(), this->passwordChar));
	}

	void EditBox::_writeText(const qstr& value)
	{
		// Raw store that only invalidates the layouts; it skips the filter, the length limit and
		// caret clamping, so callers clamp the caret afterwards.
		this->text = value;
		this->caretDirty = true;
		this->selectionDirty = true;
	}

	unsigned int EditBox::_charAt(int index) const
	{
		// The code of the character at a character index; the word helpers compare it with spaces
		// and line breaks.
		return this->text.firstUnicodeChar(byteOffset(this->text, index));
	}

	// Editing.

	void EditBox::insertChar(unsigned int code)
	{
		// With Ctrl held, the character codes of A and a type nothing, because onKeyDown handles
		// that key as select-all.
		if (this->ctrlDown && (code == 65 || code == 97))
		{
			return;
		}
		qstr typed = qstr::fromUnicode(code);
		// If the code yields no text, nothing is inserted and the selection stays.
		if (typed == "")
		{
			return;
		}
		// The selection is removed before the length check, so a full box with a selection still
		// accepts the typed character as its replacement.
		this->deleteSelection();
		if (this->maxLength <= 0 || this->text.utf8Size() < this->maxLength)
		{
			int at = byteOffset(this->text, this->caretIndex);
			// Inserts at the caret's byte offset and moves the caret past the new character; at
			// the limit the keystroke is dropped.
			this->_writeText(qstr(this->text.substr(0, at) + typed + this->text.substr(at)));
			this->setCaretIndex(this->caretIndex + 1);
		}
	}

	void EditBox::deleteLeft(int count)
	{
		// Removes at most the characters before the caret: caret 2 with count 5 removes 2 and
		// leaves the caret at 0; the selection ends cleared either way.
		if (this->caretIndex > 0 && count > 0)
		{
			int removed = (count < this->caretIndex ? count : this->caretIndex);
			this->_writeText(removeCharacters(this->text, this->caretIndex - removed, this->caretIndex));
			this->setCaretIndex(this->caretIndex - removed);
		}
		this->setSelectionCount(0);
	}

	void EditBox::deleteRight(int count)
	{
		// Cuts count to the characters after the caret, moves the caret right by that many and
		// deletes them leftwards, so the caret ends where it began.
		int after = this->text.utf8Size() - this->caretIndex;
		count = (count < after ? count : after);
		this->setCaretIndex(this->caretIndex + count);
		this->setSelectionCount(0);
		this->deleteLeft(count);
	}

	void EditBox::deleteWordLeft()
	{
		int index = this->caretIndex;
		// Skips spaces left of the caret, then the word before them, so "ab cd  |" loses "cd  ";
		// only spaces separate words here, line breaks count as word characters.
		while (index > 0 && this->_charAt(index - 1) == ' ')
		{
			--index;
		}
		while (index > 0 && this->_charAt(index - 1) != ' ')
		{
			--index;
		}
		this->deleteLeft(this->caretIndex - index);
	}

	void EditBox::deleteWordRight()
	{
		int count = this->text.utf8Size();
		int index = this->caretIndex;
		// Mirror order: the rest of the current word first, then the spaces after it, so "|ab  cd"
		// loses "ab  ".
		while (index < count && this->_charAt(index) != ' ')
		{
			++index;
		}
		while (index < count && this->_charAt(index) == ' ')
		{
			++index;
		}
		this->deleteRight(index - this->caretIndex);
	}

	bool EditBox::deleteSelection()
	{
		// Positive counts are deleted rightwards and negative ones leftwards; the result tells
		// Backspace and Delete whether the selection used up the key.
		int selection = this->selectionCount;
		if (selection > 0)
		{
			this->deleteRight(selection);
		}
		else if (selection < 0)
		{
			this->deleteLeft(-selection);
		}
		this->setSelectionCount(0);
		return (selection != 0);
	}

	// Caret moves.

	void EditBox::_moveCaret(int index)
	{
		// Caret and selection are read before the move because setCaretIndex may already re-clamp
		// the selection.
		int old = this->caretIndex;
		int selection = this->selectionCount;
		this->setCaretIndex(index);
		// Example: caret 3 with selection -1 (other end at 2) moved to 5 gives -1 + 3 - 5 = -3,
		// still ending at 2.
		if (this->shiftDown && this->selectable)
		{
			// The selection's far end stays where it was.
			this->setSelectionCount(selection + old - this->caretIndex);
		}
		else
		{
			this->setSelectionCount(0);
		}
	}

	void EditBox::moveHome()
	{
		this->_moveCaret(0);
	}

	void EditBox::moveEnd()
	{
		this->_moveCaret(this->text.utf8Size());
	}

	void EditBox::moveLeft()
	{
		// Targets out of range are clamped by setCaretIndex, so Left at index 0 leaves the caret
		// at 0.
		this->_moveCaret(this->caretIndex - 1);
	}

	void EditBox::moveRight()
	{
		this->_moveCaret(this->caretIndex + 1);
	}

	void EditBox::moveWordLeft()
	{
		int index = this->caretIndex;
		bool skipped = false;
		while (index > 0 && this->_charAt(index - 1) == ' ')
		{
			--index;
			skipped = true;
		}
		// A line break right before the caret, with no spaces skipped, is crossed alone so each
		// line start is a stop; otherwise the caret goes to the start of the word, stopping at a
		// space or line break.
		if (index > 0 && this->_charAt(index - 1) == '\n' && !skipped)
		{
			--index;
		}
		else
		{
			while (index > 0 && this->_charAt(index - 1) != ' ' && this->_charAt(index - 1) != '\n')
			{
				--index;
			}
		}
		this->_moveCaret(index);
	}

	void EditBox::moveWordRight()
	{
		int count = this->text.utf8Size();
		int index = this->caretIndex;
		// A line break at the caret is crossed alone; otherwise the caret passes the word and then
		// the spaces and line breaks after it.
		if (index < count && this->_charAt(index) == '\n')
		{
			++index;
		}
		else
		{
			while (index < count && this->_charAt(index) != ' ' && this->_charAt(index) != '\n')
			{
				++index;
			}
			// A line break before any space ends the move in front of it.
			if (index >= count || this->_charAt(index) != '\n')
			{
				while (index < count && (this->_charAt(index) == ' ' || this->_charAt(index) == '\n'))
				{
					++index;
				}
			}
		}
		this->_moveCaret(index);
	}

	void EditBox::moveLineUp()
	{
		Frame frame;
		if (this->caretIndex <= 0 || !this->_getFrame(frame))
		{
			return;
		}
		// The caret rectangle must be current before it serves as the starting point.
		this->_updateCaretLayout();
		int index = 0;
		// Half a line above the caret's top is the middle of the previous line; the caret keeps
		// its x. At index 0 or without a font nothing moves.
		if (this->_caretIndexAt(vekta::Vector2(this->caretRect.x, this->caretRect.y - frame.lineHeight * 0.5f), index))
		{
			this->_moveCaret(index);
		}
	}

	void EditBox::moveLineDown()
	{
		Frame frame;
		if (this->caretIndex >= this->text.utf8Size() || !this->_getFrame(frame))
		{
			return;
		}
		this->_updateCaretLayout();
		int index = 0;
		// One and a half lines below the caret's top is the middle of the next line.
		if (this->_caretIndexAt(vekta::Vector2(this->caretRect.x, this->caretRect.y + frame.lineHeight * 1.5f), index))
		{
			this->_moveCaret(index);
		}
	}

	// Layout.

	bool EditBox::_getFrame(Frame& frame)
	{
		// Fails without a renderer or a loaded font; every caller then skips its layout or
		// hit-test work.
		if (fenro::renderer == nullptr)
		{
			return false;
		}
		fenro::Font* font = fenro::renderer->getFont(this->font);
		if (font == nullptr)
		{
			return false;
		}
		float width = this->rect.width;
		float height = this->rect.height;
		frame.lineHeight = font->getLineHeight();
		frame.descender = font->getDescender();
		// baseX is where the caret of an empty line sits: the left edge, the middle or the right
		// edge by horizontal formatting.
		switch (this->horzFormatting)
		{
		case fenro::Horizontal::CENTER:
		case fenro::Horizontal::CENTER_WRAPPED:
			frame.baseX = width * 0.5f;
			break;
		case fenro::Horizontal::RIGHT:
		case fenro::Horizontal::RIGHT_WRAPPED:
			frame.baseX = width;
			break;
		default:
			frame.baseX = 0.0f;
			break;
		}
		// k is the vertical alignment fraction (0 top, 0.5 center, 1 bottom); baseY places one
		// line in the box, and mapY shifts layout coordinates into the box, e.g. a 40-high
		// bottom-aligned box gives mapY = 40 - 100000.
		frame.k = (this->vertFormatting == fenro::Vertical::TOP ? 0.0f :
			(this->vertFormatting == fenro::Vertical::CENTER ? 0.5f : 1.0f));
		frame.baseY = (height - frame.lineHeight) * frame.k;
		frame.mapY = (height - layoutHeight) * frame.k;
		return true;
	}

	qarray<fenro::RenderLine> EditBox::_layout(const qstr& text)
	{
		// Lays out in an area as wide as the box, in white since only geometry is read; every
		// caller reaches this after _getFrame succeeded, so the renderer exists.
		vekta::Rectangle area(0.0f, 0.0f, this->rect.width, layoutHeight);
		tovan::Color white(255, 255, 255, 255);
		// Follows the label's textFormatting flag, so the layout matches how the text is drawn.
		if (this->textFormatting)
		{
			return fenro::renderer->makeRenderLines(this->font, text, this->horzFormatting, this->vertFormatting, white, area);
		}
		return fenro::renderer->makeRenderLinesUnformatted(this->font, text, this->horzFormatting, this->vertFormatting,
			white, area);
	}

	vekta::Vector2 EditBox::_caretPoint(const Frame& frame, const qstr& shown, const qarray<fenro::RenderLine>& lines,
		int index, int& lineIndex)
	{
		lineIndex = 0;
		// The caret position comes from laying out only the text before index: the prefix's line
		// count picks the line of the full layout, and its last line's width gives the x offset on
		// that line.
		qstr prefix = shown.utf8SubString(0, index);
		qarray<fenro::RenderLine> prefixLines;
		if (prefix != "")
		{
			prefixLines = this->_layout(prefix);
		}
		// Empty prefix: the caret goes to the first line's start, or with no lines at all to the
		// base point shifted by k times the descender.
		if (prefixLines.size() == 0)
		{
			if (lines.size() == 0)
			{
				return vekta::Vector2(frame.baseX, frame.baseY - frame.k * frame.descender);
			}
			return vekta::Vector2(lines[0].rect.x, lines[0].rect.y + frame.mapY);
		}
		int n = (int)prefixLines.size() - 1;
		int last = (int)lines.size() - 1;
		// The whole text has at least as many lines as its prefix; the guard keeps a
		// different wrapping from reading past them.
		int line = (n < last ? n : last);
		lineIndex = line;
		float y = (line >= 0 ? lines[line].rect.y + frame.mapY : frame.baseY);
		const fenro::RenderLine& prefixLast = prefixLines[-1];
		// When the prefix's last line is marked terminated, the caret goes to the start of the
		// following line, one line height lower.
		if (prefixLast.terminated)
		{
			lineIndex = n + 1;
			float x = (n + 1 <= last ? lines[n + 1].rect.x : frame.baseX);
			return vekta::Vector2(x, y + frame.lineHeight);
		}
		// Otherwise x is the full line's left edge plus the width of the prefix's last line.
		float x = (line >= 0 ? lines[line].rect.x : frame.baseX) + prefixLast.rect.width;
		return vekta::Vector2(x, y);
	}

	void EditBox::_updateCaretLayout()
	{
		if (!this->caretDirty)
		{
			return;
		}
		// The flag is cleared before the frame check, so without a font the caret keeps its old
		// rectangle until something marks it dirty again.
		this->caretDirty = false;
		Frame frame;
		if (!this->_getFrame(frame))
		{
			return;
		}
		float L = frame.lineHeight;
		float width = this->rect.width;
		float height = this->rect.height;
		qstr shown = this->_shownText();
		qarray<fenro::RenderLine> lines = this->_layout(shown);
		int lineIndex = 0;
		vekta::Vector2 point = this->_caretPoint(frame, shown, lines, this->caretIndex, lineIndex);
		float x = point.x;
		float y = point.y;
		fenro::Horizontal horizontal = this->horzFormatting;
		fenro::Vertical vertical = this->vertFormatting;
		if (horizontal == fenro::Horizontal::RIGHT || horizontal == fenro::Horizontal::RIGHT_WRAPPED)
		{
			// Keeps a caret at the right edge one unit inside the box.
			x -= 1.0f;
		}
		// Scroll is stored in whole line heights on both axes; adding it gives the caret's place
		// in the box.
		x += this->scrollX * L;
		y += this->scrollY * L;
		int oldScrollX = this->scrollX;
		int oldScrollY = this->scrollY;
		// Horizontal scrolling runs only for unwrapped text and is switched off by
		// disabled_offset.
		if (!this->disabledOffset && !fenro::isWrapped(horizontal))
		{
			qstr measured = (this->textFormatting ? shown : "[-]" + shown);
			// A measured width of one unit or less counts as no text, and the horizontal scroll is
			// reset.
			if (fenro::renderer->getTextWidth(this->font, measured) > 1.0f)
			{
				// Scrolls right when the caret is within one line height of the left edge, e.g. L
				// 20 and x 5 give n = ceil(15 / 20) = 1, moving x by 20; left-aligned text scrolls
				// back only until scrollX reaches 0.
				if (x < L && !(horizontal == fenro::Horizontal::LEFT && this->scrollX >= 0))
				{
					int n = (int)clampedDistance((L - x) / L);
					if (horizontal == fenro::Horizontal::LEFT && n > -this->scrollX)
					{
						n = -this->scrollX;
					}
					this->scrollX += n;
					x += n * L;
				}
				// Mirror case at the right edge: x 95 in a 100-wide box with L 20 gives n =
				// -ceil(15 / 20) = -1; right-aligned text scrolls back only until scrollX reaches
				// 0.
				if (x + L > width && !(horizontal == fenro::Horizontal::RIGHT && this->scrollX <= 0))
				{
					int n = -(int)clampedDistance((x + L - width) / L);
					if (horizontal == fenro::Horizontal::RIGHT && n < -this->scrollX)
					{
						n = -this->scrollX;
					}
					this->scrollX += n;
					x += n * L;
				}
			}
			else
			{
				x -= this->scrollX * L;
				this->scrollX = 0;
			}
		}
		// Vertical scrolling keeps the caret's top at least half a line down and its bottom inside
		// the box; single-line boxes always stay at scrollY 0.
		if (this->multiLine)
		{
			float D = frame.descender;
			if (y < L * 0.5f && !(vertical == fenro::Vertical::TOP && this->scrollY >= 0))
			{
				int n = (int)clampedDistance((L * 0.5f - y) / L);
				if (vertical == fenro::Vertical::TOP && n > -this->scrollY)
				{
					n = -this->scrollY;
				}
				this->scrollY += n;
				y += n * L;
			}
			// reach is a line height plus half the descender; with L 20 and D 4 it is 22, so a
			// caret top at 70 in an 80-high box scrolls up by ceil(12 / 20) = 1 line.
			float reach = (L + D + L) * 0.5f;
			if (y + reach > height && !(vertical == fenro::Vertical::BOTTOM && this->scrollY <= 0))
			{
				int n = -(int)clampedDistance((y + reach - height) / L);
				if (vertical == fenro::Vertical::BOTTOM && n < -this->scrollY)
				{
					n = -this->scrollY;
				}
				this->scrollY += n;
				y += n * L;
			}
		}
		else
		{
			y -= this->scrollY * L;
			this->scrollY = 0;
		}
		if (this->pushed && (this->scrollX != oldScrollX || this->scrollY != oldScrollY))
		{
			// The text moved under the cursor: the caret must follow it.
			this->caretFromPointPending = true;
		}
		// Any scroll change also moves the selection rectangles.
		if (this->scrollX != oldScrollX || this->scrollY != oldScrollY)
		{
			this->selectionDirty = true;
		}
		// textOffset carries the same scroll in pixels.
		this->textOffset.set(this->scrollX * L, this->scrollY * L);
		// caretRect is in box coordinates with scroll applied; _drawCaret moves it to draw space.
		this->caretRect = vekta::Rectangle(x, y, 1.0f, L);
	}

	void EditBox::_updateCaretFromPoint()
	{
		// A pending point is resolved at most once; setCaretIndex clears the flag as well.
		if (!this->caretFromPointPending)
		{
			return;
		}
		this->caretFromPointPending = false;
		int index = 0;
		if (this->_caretIndexAt(this->lastPoint, index))
		{
			this->setCaretIndex(index);
		}
	}

	bool EditBox::_caretIndexAt(const vekta::Vector2& point, int& index)
	{
		// Empty text always maps to index 0, even without a font.
		if (this->text == "")
		{
			index = 0;
			return true;
		}
		Frame frame;
		if (!this->_getFrame(frame))
		{
			return false;
		}
		float L = frame.lineHeight;
		qstr shown = this->_shownText();
		qarray<fenro::RenderLine> lines = this->_layout(shown);
		// Removes the scroll and maps the point from box space into the tall layout area, the
		// inverse of mapY.
		float lx = point.x - this->scrollX * L;
		float ly = point.y + (layoutHeight - this->rect.height) * frame.k - this->scrollY * L;
		int bytes = (int)shown.size();
		// A point above the first line, or no lines at all, maps to index 0; a point below every
		// line keeps the byte size, which is the end of the text.
		if (lines.size() == 0 || ly < lines[0].rect.y)
		{
			bytes = 0;
		}
		else
		{
			int count = (int)lines.size();
			for (int i = 0; i < count; ++i)
			{
				const fenro::RenderLine& line = lines[i];
				// A line reaches down to the next one (the last one to its descender), so that
				// no point between lines falls through to the end of the text.
				float bottom = line.rect.y + line.rect.height + frame.descender;
				if (i < count - 1)
				{
					bottom = std::max(line.rect.y + line.rect.height, lines[i + 1].rect.y);
				}
				if (ly < line.rect.y || ly > bottom)
				{
					continue;
				}
				bytes = this->_byteInLine(shown, line, lx);
				break;
			}
		}
		// Counts the characters of the shown text up to the byte that was hit.
		index = charactersIn(shown, bytes);
		return true;
	}

	int EditBox::_byteInLine(const qstr& shown, const fenro::RenderLine& line, float lx)
	{
		// Right of the line's end gives the byte after its last character; inside a word the loop
		// walks characters by their advances.
		if (lx > line.rect.x + line.rect.width)
		{
			return line.start + line.count;
		}
		for (const fenro::RenderWord& word : line.words)
		{
			if (lx < word.rect.x || lx > word.rect.x + word.rect.width)
			{
				continue;
			}
			// Before a character when in its left half, after it when in its right half.
			float position = word.rect.x;
			int at = word.start;
			for (float advance : word.charWidths)
			{
				if (lx < position + advance * 0.5f || at >= word.start + word.count)
				{
					break;
				}
				position += advance;
				// Steps by each character's UTF-8 length so at stays on a character boundary.
				int length = 1;
				shown.firstUnicodeChar(at, &length);
				at += length;
			}
			return at;
		}
		// A point in no word maps to the line's end when right of its left edge, otherwise to its
		// start.
		return (lx > line.rect.x ? line.start + line.count : line.start);
	}

	void EditBox::_updateSelectionLayout()
	{
		if (!this->selectionDirty)
		{
			return;
		}
		this->selectionDirty = false;
		this->selectionRects.clear();
		Frame frame;
		// No selection, empty text or no font leaves the list empty, since the old rectangles were
		// cleared just before.
		if (this->selectionCount == 0 || this->text == "" || !this->_getFrame(frame))
		{
			return;
		}
		float L = frame.lineHeight;
		qstr shown = this->_shownText();
		qarray<fenro::RenderLine> lines = this->_layout(shown);
		if (lines.size() == 0)
		{
			return;
		}
		// Orders the two ends: caret 5 with count -3 selects characters 2 to 5.
		int first = std::min(this->caretIndex, this->caretIndex + this->selectionCount);
		int last = std::max(this->caretIndex, this->caretIndex + this->selectionCount);
		int startLine = 0;
		int endLine = 0;
		vekta::Vector2 start = this->_caretPoint(frame, shown, lines, first, startLine);
		vekta::Vector2 end;
		if (last >= shown.utf8Size())
		{
			// The whole text: the end of its last line.
			const fenro::RenderLine& lastLine = lines[-1];
			endLine = (int)lines.size() - 1;
			end.set(lastLine.rect.x + lastLine.rect.width, lastLine.rect.y + frame.mapY);
		}
		else
		{
			end = this->_caretPoint(frame, shown, lines, last, endLine);
		}
		qarray<vekta::Rectangle> rects;
		// One rectangle when both ends share a line; otherwise the first line from start to its
		// right edge, each middle line in full, and the last line from its left edge to end.
		if (startLine >= endLine)
		{
			rects << vekta::Rectangle(start.x, start.y, end.x - start.x, L);
		}
		else
		{
			float startRight = (startLine < (int)lines.size() ? lines[startLine].rect.x + lines[startLine].rect.width : start.x);
			rects << vekta::Rectangle(start.x, start.y, startRight - start.x, L);
			for (int i = startLine + 1; i < endLine && i < (int)lines.size(); ++i)
			{
				rects << vekta::Rectangle(lines[i].rect.x, lines[i].rect.y + frame.mapY, lines[i].rect.width, L);
			}
			float endLeft = (endLine < (int)lines.size() ? lines[endLine].rect.x : frame.baseX);
			rects << vekta::Rectangle(endLeft, end.y, end.x - endLeft, L);
		}
		// Rectangles are built without scroll and shifted by it like the caret.
		for (vekta::Rectangle& selection : rects)
		{
			selection.x += this->scrollX * L;
			selection.y += this->scrollY * L;
			this->selectionRects << selection;
		}
	}

	// Frame and drawing.

	void EditBox::update(float timeDelta)
	{
		Object::update(timeDelta);
		// Not pressed: only the blink advances and any pending caret or selection relayout runs.
		if (!this->pushed)
		{
			// Shown for a quarter second, hidden for a quarter second.
			this->blinkTimer = this->blinkTimer + timeDelta * 2.0f;
			// Keeps the timer in 0..1; draw shows the caret while it is below 0.5.
			this->blinkTimer -= std::floor(this->blinkTimer);
			this->_updateCaretFromPoint();
			this->_updateCaretLayout();
			this->_updateSelectionLayout();
			return;
		}
		// While pressed, a cursor move re-targets the caret on each frame.
		vekta::Vector2 local = this->transformToLocalSpace(getCursorPosition());
		if (local != this->lastPoint)
		{
			this->lastPoint = local;
			this->caretFromPointPending = true;
		}
		// Caret and selection are read before the point is resolved so the selection stays
		// anchored at the press: a press at 4 dragged to 7 gives 0 + 4 - 7 = -3.
		int old = this->caretIndex;
		int selection = this->selectionCount;
		this->_updateCaretFromPoint();
		// Laying out the caret can scroll and so set the point pending again, which the next frame
		// resolves.
		this->_updateCaretLayout();
		if (this->selectable)
		{
			// The drag grows the selection from where it began.
			this->setSelectionCount(selection + old - this->caretIndex);
		}
		this->_updateSelectionLayout();
	}

	void EditBox::setFocused(bool value)
	{
		Object::setFocused(value);
		// Gaining focus restarts the blink in its visible half.
		if (value)
		{
			this->blinkTimer = 0.0f;
		}
	}

	void EditBox::draw()
	{
		// Focus counts only with a dataset; without one neither the caret nor the placeholder is
		// ever drawn.
		bool focused = (this->dataset != nullptr && this->dataset->getFocusedObject() == this);
		// Text and color are swapped only for this call and restored at its end, so the label
		// draws the masked or placeholder text while the member keeps the real one.
		qstr storedText = this->text;
		tovan::Color storedColor = this->color;
		if (this->passwordChar != 0)
		{
			this->text = this->_shownText();
		}
		// The placeholder shows only when the real text is empty and the box is not focused.
		if (storedText == "" && this->dataset != nullptr && !focused)
		{
			this->text = this->emptyText;
			this->color = this->emptyTextColor;
		}
		// Warns once per box when a multi-line box is lower than one line plus descender.
		if (!this->heightWarned && this->multiLine && fenro::renderer != nullptr)
		{
			fenro::Font* font = fenro::renderer->getFont(this->font);
			if (font != nullptr && font->getLineHeight() + font->getDescender() > this->rect.height)
			{
				this->heightWarned = true;
				qlog::warnf(logTag, "EditBox '%s' height (%d) is smaller than the minimum needed line height (%d) for the given font '%s' when using multi-line!",
					this->name.c_str(), (int)this->rect.height, (int)(font->getLineHeight() + font->getDescender()),
					this->font.c_str());
			}
		}
		tovan::Color drawColor = shownColor(*this);
		vekta::Rectangle drawRect = this->getDrawRect();
		if (tovan::renderSystem != nullptr)
		{
			// Layer order: background, selection, label text, border, caret.
			if (this->backgroundColor.a > 0)
			{
				tovan::renderSystem->drawFilledRect(drawRect, this->backgroundColor);
			}
			if (this->selectionCount != 0)
			{
				tovan::Color fill = this->selectionColor;
				// The fill's alpha goes through shownAlpha before drawing.
				fill.a = shownAlpha(*this, fill.a);
				for (const vekta::Rectangle& selection : this->selectionRects)
				{
					// Selection rectangles are box-relative; they move to draw space with the
					// caret offset, are clipped to the box, and fully clipped ones are skipped.
					vekta::Rectangle placed(selection.x + drawRect.x + this->caretOffset.x,
						selection.y + drawRect.y + this->caretOffset.y, selection.width, selection.height);
					placed.clip(drawRect);
					if (placed.width > 0.0f && placed.height > 0.0f)
					{
						tovan::renderSystem->drawFilledRect(placed, fill);
					}
				}
			}
		}
		this->_drawLabel(drawRect, drawColor);
		if (tovan::renderSystem != nullptr)
		{
			if (this->backgroundColor.a > 0)
			{
				// With a visible background, the border uses the text color at the background's
				// alpha.
				tovan::renderSystem->drawRect(drawRect,
					tovan::Color(this->textColor.r, this->textColor.g, this->textColor.b, this->backgroundColor.a));
			}
			if (focused && this->blinkTimer < 0.5f)
			{
				this->_drawCaret(drawRect);
			}
		}
		this->text = storedText;
		this->color = storedColor;
	}

	void EditBox::_drawCaret(const vekta::Rectangle& drawRect)
	{
		// caretRect is shifted by minus the widget's center and plus the caret offset, clipped to
		// drawRect and drawn as a vertical line in the text color.
		vekta::Rectangle caret(this->caretRect.x - this->center.x + this->caretOffset.x,
			this->caretRect.y - this->center.y + this->caretOffset.y, this->caretRect.width, this->caretRect.height);
		if (this->caretIndex == 0)
		{
			// At the very start the line would sit on the box's edge.
			caret.x += 1.0f;
		}
		caret.clip(drawRect);
		if (caret.width <= 0.0f || caret.height <= 0.0f)
		{
			return;
		}
		tovan::ColoredVertex line[2];
		uint32_t color = tovan::renderSystem->getNativeColorUInt(this->textColor);
		line[0].x = caret.x;
		line[0].y = caret.y;
		line[0].color = color;
		line[1].x = caret.x;
		line[1].y = caret.y + caret.height;
		line[1].color = color;
		tovan::renderSystem->render(tovan::LINE_LIST, line, 2);
	}

	// Input.

	bool EditBox::onMouseDown(tovan::Key keyCode)
	{
		// A press the button base rejects still clears the selection.
		if (!ButtonBase::onMouseDown(keyCode))
		{
			this->setSelectionCount(0);
			return false;
		}
		// Every press places the caret, also one at the point of the last press.
		this->lastPoint = this->transformToLocalSpace(getCursorPosition());
		this->caretFromPointPending = true;
		this->setSelectionCount(0);
		// Focus is set before the caret is placed, and the layouts are brought current at once
		// instead of in the next update.
		this->setFocused(true);
		this->_updateCaretFromPoint();
		this->_updateCaretLayout();
		this->_updateSelectionLayout();
		this->triggerEvent(Event::MouseDown, keyCode);
		return true;
	}

	bool EditBox::onMouseUp(tovan::Key keyCode)
	{
		bool clicked = false;
		bool handled = this->_releaseWithEvents(keyCode, clicked);
		// The virtual keyboard opens only when the release completes a click.
		if (clicked)
		{
			showVirtualKeyboard();
		}
		return handled;
	}

	void EditBox::onMouseCancel(tovan::Key keyCode)
	{
		ButtonBase::onMouseCancel(keyCode);
	}

	bool EditBox::onMouseMove()
	{
		return ButtonBase::onMouseMove();
	}

	bool EditBox::onKeyDown(tovan::Key keyCode)
	{
		// Another focused object takes the keys; without a dataset the box always handles them.
		if (this->dataset != nullptr && this->dataset->getFocusedObject() != this)
		{
			return false;
		}
		switch (keyCode)
		{
		case KEY_BACKSPACE:
			// Backspace and Delete first remove a selection; only without one do they delete one
			// character or, with Ctrl, a word.
			if (!this->deleteSelection())
			{
				if (this->ctrlDown)
				{
					this->deleteWordLeft();
				}
				else
				{
					this->deleteLeft(1);
				}
			}
			break;
		case KEY_ENTER:
			// Enter inserts a line break only in multi-line boxes but triggers the submit event in
			// both.
			if (this->multiLine)
			{
				this->insertChar('\n');
			}
			this->triggerEvent(Event::SubmitEditText, KEY_ENTER);
			break;
		case KEY_SHIFT:
			this->shiftDown = true;
			break;
		case KEY_CTRL:
			this->ctrlDown = true;
			break;
		case KEY_END:
			this->moveEnd();
			break;
		case KEY_HOME:
			this->moveHome();
			break;
		case KEY_LEFT:
			if (this->ctrlDown)
			{
				this->moveWordLeft();
			}
			else
			{
				this->moveLeft();
			}
			break;
		case KEY_UP:
			// Single-line boxes map Up and Down to Home and End.
			if (this->multiLine)
			{
				this->moveLineUp();
			}
			else
			{
				this->moveHome();
			}
			break;
		case KEY_RIGHT:
			if (this->ctrlDown)
			{
				this->moveWordRight();
			}
			else
			{
				this->moveRight();
			}
			break;
		case KEY_DOWN:
			if (this->multiLine)
			{
				this->moveLineDown();
			}
			else
			{
				this->moveEnd();
			}
			break;
		case KEY_DELETE:
			if (!this->deleteSelection())
			{
				if (this->ctrlDown)
				{
					this->deleteWordRight();
				}
				else
				{
					this->deleteRight(1);
				}
			}
			break;
		case KEY_A:
			if (this->ctrlDown)
			{
				// Puts the caret at the end and selects back to the start; in a box that is not
				// selectable setSelectionCount turns this into no selection.
				this->moveEnd();
				this->setSelectionCount(-this->text.utf8Size());
			}
			break;
		default:
			break;
		}
		// Keys are never reported as used up, even when handled.
		return false;
	}

	bool EditBox::onKeyUp(tovan::Key keyCode)
	{
		// Unlike onKeyDown this has no focus check, so modifier releases are seen after focus
		// moves.
		if (keyCode == KEY_SHIFT)
		{
			this->shiftDown = false;
		}
		else if (keyCode == KEY_CTRL || keyCode == KEY_ALT)
		{
			this->ctrlDown = false;
		}
		return false;
	}

	bool EditBox::onChar(unsigned int charCode)
	{
		if (this->dataset != nullptr && this->dataset->getFocusedObject() != this)
		{
			return false;
		}
		// A character is typed only if it is printable, the font has a glyph for it and any filter
		// lists it.
		if (isControlCharacter(charCode) || fenro::renderer == nullptr)
		{
			return false;
		}
		fenro::Font* font = fenro::renderer->getFont(this->font);
		if (font == nullptr || !font->hasChar(charCode))
		{
			return false;
		}
		if (this->filter != "" && this->filter.uStr().find(charCode) == qustr::npos)
		{
			return false;
		}
		this->insertChar(charCode);
		return false;
	}

	bool EditBox::onButtonDown(int buttonCode)
	{
		return this->_pressButtonWithEvent(buttonCode);
	}

	bool EditBox::onButtonUp(int buttonCode)
	{
		return this->_releaseButtonWithEvents(buttonCode);
	}
}
