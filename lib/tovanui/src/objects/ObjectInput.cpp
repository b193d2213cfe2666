// Focus, hit testing and input dispatch of objects. The handlers' defaults take nothing;
// the dispatch walk and the point test belong with the input rules and grow here.

#include "tovanui/Object.h"

#include "tovanui/Dataset.h"

namespace tovanui
{
	int Object::getFocusIndex() const
	{
		return this->focusIndex;
	}

	bool Object::isFocused()
	{
		return (this->dataset != nullptr && this->dataset->getFocusedObject() == this);
	}

	void Object::setFocused(bool value)
	{
		if (this->dataset == nullptr)
		{
			return;
		}
		if (value)
		{
			this->dataset->focus(this);
		}
		else if (this->dataset->getFocusedObject() == this)
		{
			this->dataset->removeFocus();
		}
	}

	void Object::clearChildUnderCursor()
	{
		this->childUnderCursor = nullptr;
		this->childUnderCursorValid = false;
	}

	bool Object::isPointInside(const vekta::Vector2& point)
	{
		(void)point;
		return false;
	}

	bool Object::dispatchMouseDown(tovan::Key keyCode) { return this->onMouseDown(keyCode); }
	bool Object::dispatchMouseUp(tovan::Key keyCode) { return this->onMouseUp(keyCode); }
	bool Object::dispatchMouseCancel(tovan::Key keyCode) { this->onMouseCancel(keyCode); return false; }
	bool Object::dispatchMouseMove() { return this->onMouseMove(); }
	bool Object::dispatchMouseScroll(float x, float y) { return this->onMouseScroll(x, y); }
	bool Object::dispatchKeyDown(tovan::Key keyCode) { return this->onKeyDown(keyCode); }
	bool Object::dispatchKeyUp(tovan::Key keyCode) { return this->onKeyUp(keyCode); }
	bool Object::dispatchChar(unsigned int charCode) { return this->onChar(charCode); }
	bool Object::dispatchTouch(const qarray<vekta::Vector2>& touches) { return this->onTouch(touches); }
	bool Object::dispatchButtonDown(int buttonCode) { return this->onButtonDown(buttonCode); }
	bool Object::dispatchButtonUp(int buttonCode) { return this->onButtonUp(buttonCode); }

	bool Object::onMouseDown(tovan::Key) { return false; }
	bool Object::onMouseUp(tovan::Key) { return false; }
	void Object::onMouseCancel(tovan::Key) { }
	bool Object::onMouseMove() { return false; }
	bool Object::onMouseScroll(float, float) { return false; }
	bool Object::onKeyDown(tovan::Key) { return false; }
	bool Object::onKeyUp(tovan::Key) { return false; }
	bool Object::onChar(unsigned int) { return false; }
	bool Object::onTouch(const qarray<vekta::Vector2>&) { return false; }
	bool Object::onButtonDown(int) { return false; }
	bool Object::onButtonUp(int) { return false; }
}
