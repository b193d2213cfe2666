#pragma once
// The rectangular visual node of a dataset and the base of every widget: geometry, colour,
// visibility, anchors that make children follow a resize, run-time animators, properties.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovan/Color.h>
#include <tovan/InputTypes.h>
#include <vekta/Rectangle.h>
#include <vekta/Vector2.h>

#include "tovanui/BaseObject.h"

namespace tovanui
{
	class Animator;
	class BaseImage;

	class Object : public BaseObject
	{
	public:
		enum HitTest
		{
			// Found under a point; its children are searched.
			ENABLED = 0,
			// Never found itself; its children are searched.
			DISABLED = 1,
			// Neither it nor its subtree is found, and mouse presses do not reach them.
			DISABLED_RECURSIVE = 2
		};

		// Replaces the rectangle test of hit testing.
		typedef bool (*PointInsideCallback)(Object* object, float x, float y);

		Object(const qstr& name);
		// Copies the fields and clones the run-time animators, each onto the copy.
		Object(const Object& other);
		// Deletes the run-time animators; gives up the dataset's focus when it holds it.
		~Object() override;

		Object* clone() override;
		qstr getClassName() const override;
		// Whether any run-time or child animator animates (or waits); child objects are not asked.
		bool isAnimated() override;
		bool isWaitingAnimation() override;
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;
		// Forgets the child under the cursor, updates children and animators, then the
		// run-time animators, and deletes the run-time animators that are disabled or expired.
		void update(float timeDelta) override;

		virtual int getFocusIndex() const;
		// Whether the object is its dataset's focused object.
		virtual bool isFocused();
		// Takes the dataset's focus, or gives it up; nothing outside a dataset.
		virtual void setFocused(bool value);
		// The images the object draws; none here.
		virtual qarray<BaseImage*> getUsedImages();
		// Lets go of every image of the dataset the object holds, which is unloading: each
		// falls back as if it had never been set. Nothing here.
		virtual void _releaseImagesOf(Dataset* dataset);
		// Forgets the child found under the cursor in this frame.
		virtual void clearChildUnderCursor();
		// Whether a point in GUI coordinates lies on the object.
		virtual bool isPointInside(const vekta::Vector2& point);
		// True where the object knows that no point can find it or anything below it (rows a
		// long list scrolled out of its clipped view), so the point search passes it over.
		virtual bool _isPassedOverByPointSearch() const { return false; }
		// False for an object that takes no pointer input of its own: the point search never
		// answers it but still searches its children, as for hit testing "disabled".
		virtual bool _isPointTarget() const { return true; }

		// Input dispatch down the tree, topmost child first; true when something took it.
		virtual bool dispatchMouseDown(tovan::Key keyCode);
		virtual bool dispatchMouseUp(tovan::Key keyCode);
		virtual bool dispatchMouseCancel(tovan::Key keyCode);
		virtual bool dispatchMouseMove();
		virtual bool dispatchMouseScroll(float x, float y);
		virtual bool dispatchKeyDown(tovan::Key keyCode);
		virtual bool dispatchKeyUp(tovan::Key keyCode);
		virtual bool dispatchChar(unsigned int charCode);
		virtual bool dispatchTouch(const qarray<vekta::Vector2>& touches);
		virtual bool dispatchButtonDown(int buttonCode);
		virtual bool dispatchButtonUp(int buttonCode);

		// Paints the object itself in its local space; nothing here.
		virtual void draw();
		// The debug frame of the object.
		virtual void drawDebug();

		// The object's own input handlers; true when taken. None is taken here.
		virtual bool onMouseDown(tovan::Key keyCode);
		virtual bool onMouseUp(tovan::Key keyCode);
		virtual void onMouseCancel(tovan::Key keyCode);
		virtual bool onMouseMove();
		virtual bool onMouseScroll(float x, float y);
		virtual bool onKeyDown(tovan::Key keyCode);
		virtual bool onKeyUp(tovan::Key keyCode);
		virtual bool onChar(unsigned int charCode);
		virtual bool onTouch(const qarray<vekta::Vector2>& touches);
		virtual bool onButtonDown(int buttonCode);
		virtual bool onButtonUp(int buttonCode);

		// Coordinate spaces. The override root ends the walk up the parents after its own step;
		// null walks up to the topmost ancestor.
		// A point of the local space (origin at the rectangle's top-left corner, before scale
		// and rotation) in the space above the override root.
		vekta::Vector2 getDerivedPoint(const vekta::Vector2& point, Object* overrideRoot = nullptr);
		qarray<vekta::Vector2> getDerivedPoints(const qarray<vekta::Vector2>& points, Object* overrideRoot = nullptr);
		// The inverse of getDerivedPoint.
		vekta::Vector2 transformToLocalSpace(const vekta::Vector2& point, Object* overrideRoot = nullptr);
		qarray<vekta::Vector2> transformToLocalSpace(const qarray<vekta::Vector2>& points, Object* overrideRoot = nullptr);
		// The local corners (0, 0), (0, h), (w, 0), (w, h), derived.
		qarray<vekta::Vector2> getDerivedCorners(Object* overrideRoot = nullptr);
		// The smallest axis-aligned rectangle holding the derived corners.
		vekta::Rectangle getBoundingRect(Object* overrideRoot = nullptr);
		vekta::Vector2 getDerivedPosition(Object* overrideRoot = nullptr);
		vekta::Vector2 getDerivedCenter();
		vekta::Vector2 getDerivedScale(Object* overrideRoot = nullptr);
		float getDerivedAngle(Object* overrideRoot = nullptr);
		bool isPointInside(float x, float y) { return this->isPointInside(vekta::Vector2(x, y)); }

		// The topmost object of this subtree found at the point; null when none.
		Object* getChildUnderPoint(float x, float y);
		Object* getChildUnderPoint(const vekta::Vector2& point);
		// getChildUnderPoint of the cursor, searched at most once until clearChildUnderCursor.
		Object* getChildUnderCursor();

		// Draws the object and its subtree in its transform; render state is restored after.
		void drawTree();
		// The object's rectangle in the space drawTree sets up for draw: (-center, size).
		vekta::Rectangle getDrawRect() const;
		// The alpha multiplied down from the ancestors that pass it on (truncated).
		unsigned char getDerivedAlpha(Object* overrideRoot = nullptr) const;
		// The colour to draw with: the object's, with the derived alpha when it inherits alpha.
		tovan::Color getDrawColor() const;
		// Visible with an alpha above 0, and so is every ancestor.
		bool isDerivedVisible() const;

		// Run-time animations towards a target at a speed in periods per second (one period:
		// 1 / speed seconds). A replace call deletes the running animator of its kind first; a
		// queue call adds one that starts after the delay from the value found then (the
		// object keeps owning it); a stop call deletes those of its kind, leaving the value.
		Animator* moveX(float x, float speed);
		Animator* moveY(float y, float speed);
		void move(float x, float y, float speed);
		Animator* scaleX(float x, float speed);
		Animator* scaleY(float y, float speed);
		void scale(float x, float y, float speed);
		Animator* resizeX(float width, float speed);
		Animator* resizeY(float height, float speed);
		Animator* rotate(float angle, float speed);
		Animator* changeRed(unsigned char red, float speed);
		Animator* changeGreen(unsigned char green, float speed);
		Animator* changeBlue(unsigned char blue, float speed);
		Animator* fadeAlpha(unsigned char alpha, float speed);
		Animator* moveXQueue(float x, float speed, float delay);
		Animator* moveYQueue(float y, float speed, float delay);
		void moveQueue(float x, float y, float speed, float delay);
		Animator* scaleXQueue(float x, float speed, float delay);
		Animator* scaleYQueue(float y, float speed, float delay);
		void scaleQueue(float x, float y, float speed, float delay);
		Animator* resizeXQueue(float width, float speed, float delay);
		Animator* resizeYQueue(float height, float speed, float delay);
		Animator* rotateQueue(float angle, float speed, float delay);
		Animator* fadeAlphaQueue(unsigned char alpha, float speed, float delay);
		void moveXStop();
		void moveYStop();
		void moveStop();
		void scaleXStop();
		void scaleYStop();
		void scaleStop();
		void resizeXStop();
		void resizeYStop();
		void resizeStop();
		void rotateStop();
		void fadeAlphaStop();
		// Stops the red, green, blue and alpha animations together.
		void changeColorStop();
		// y follows offset + sin(2 pi phase) * amplitude while the phase runs from startPhase to
		// startPhase + phaseSpan in 1 / rate seconds, then holds.
		Animator* oscillateY(float offset, float amplitude, float rate, float startPhase, float phaseSpan);

		// Appends the images the object draws to the list.
		void getUsedImages(qarray<BaseImage*>& images);

		// Attaches an object or an animator; a child with a parent raises _ObjectHasParentException,
		// null or an object that is this one or one of its ancestors raises _GenericException.
		// The child is told "AttachedToObject" once attached.
		void addChild(BaseObject* child);
		// Detaches a child; anything else (null too) raises _ObjectNotChildException. The child
		// is told "DetachedFromObject" while still attached.
		void removeChild(BaseObject* child);
		// Registers the child's subtree in this object's dataset (when there is one), then
		// attaches it; a child addChild would refuse is refused before anything is registered.
		void registerChild(Object* child);

		// The anchor rules alone: moves and stretches the children for a width (height) change.
		void updateChildrenHorizontal(float difference);
		void updateChildrenVertical(float difference);

		vekta::Rectangle getRect() const { return this->rect; }
		vekta::Vector2 getPosition() const { return this->rect.getPosition(); }
		vekta::Vector2 getSize() const { return this->rect.getSize(); }
		float getX() const { return this->rect.x; }
		float getY() const { return this->rect.y; }
		float getWidth() const { return this->rect.width; }
		float getHeight() const { return this->rect.height; }
		// Size setters: the children follow by their anchors, the value is stored, then the
		// object is told "Resized" (also when nothing changed).
		void setRect(const vekta::Rectangle& value);
		void setRect(float x, float y, float width, float height);
		void setSize(float width, float height);
		void setSize(const vekta::Vector2& value) { this->setSize(value.x, value.y); }
		void setWidth(float value);
		void setHeight(float value);
		// Position setters store the value and send nothing.
		void setPosition(const vekta::Vector2& value) { this->rect.x = value.x; this->rect.y = value.y; }
		void setPosition(float x, float y) { this->rect.x = x; this->rect.y = y; }
		void setX(float value) { this->rect.x = value; }
		void setY(float value) { this->rect.y = value; }

		vekta::Vector2 getCenter() const { return this->center; }
		void setCenter(const vekta::Vector2& value) { this->center = value; }
		vekta::Vector2 getScale() const { return this->scaleFactor; }
		void setScale(const vekta::Vector2& value) { this->scaleFactor = value; }
		tovan::Color getColor() const { return this->color; }
		void setColor(const tovan::Color& value) { this->color = value; }
		unsigned char getAlpha() const { return this->color.a; }
		void setAlpha(unsigned char value) { this->color.a = value; }
		float getAngle() const { return this->angle; }
		void setAngle(float value) { this->angle = value; }
		bool isVisible() const { return this->visible; }
		void setVisible(bool value) { this->visible = value; }
		bool isAnchorLeft() const { return this->anchorLeft; }
		void setAnchorLeft(bool value) { this->anchorLeft = value; }
		bool isAnchorRight() const { return this->anchorRight; }
		void setAnchorRight(bool value) { this->anchorRight = value; }
		bool isAnchorTop() const { return this->anchorTop; }
		void setAnchorTop(bool value) { this->anchorTop = value; }
		bool isAnchorBottom() const { return this->anchorBottom; }
		void setAnchorBottom(bool value) { this->anchorBottom = value; }
		bool isRetainAnchorAspect() const { return this->retainAnchorAspect; }
		void setRetainAnchorAspect(bool value) { this->retainAnchorAspect = value; }
		HitTest getHitTest() const { return this->hitTest; }
		void setHitTest(HitTest value) { this->hitTest = value; }
		bool isClip() const { return this->clip; }
		void setClip(bool value) { this->clip = value; }
		bool isInheritAlpha() const { return this->inheritAlpha; }
		void setInheritAlpha(bool value) { this->inheritAlpha = value; }
		bool isUseDisabledAlpha() const { return this->useDisabledAlpha; }
		void setUseDisabledAlpha(bool value) { this->useDisabledAlpha = value; }
		void setFocusIndex(int value) { this->focusIndex = value; }
		PointInsideCallback getPointInsideCallback() const { return this->pointInsideCallback; }
		void setPointInsideCallback(PointInsideCallback value) { this->pointInsideCallback = value; }
		tovan::Color getDebugColor() const { return this->debugColor; }
		void setDebugColor(const tovan::Color& value) { this->debugColor = value; }
		// The run-time animators, owned by the object.
		qarray<Animator*> getDynamicAnimators() const { return this->dynamicAnimators; }

	protected:
		vekta::Rectangle rect;
		vekta::Vector2 center;
		tovan::Color color;
		bool visible;
		vekta::Vector2 scaleFactor;
		float angle;
		bool anchorLeft;
		bool anchorRight;
		bool anchorTop;
		bool anchorBottom;
		bool retainAnchorAspect;
		HitTest hitTest;
		bool clip;
		bool inheritAlpha;
		bool useDisabledAlpha;
		int focusIndex;
		PointInsideCallback pointInsideCallback;
		qarray<Animator*> dynamicAnimators;
		tovan::Color debugColor;
		Object* childUnderCursor;
		bool childUnderCursorValid;

		// Raises what addChild raises for a child it cannot take.
		void _checkAttachable(BaseObject* child) const;
		// Deletes the run-time animators that are disabled or expired, keeping the others in order.
		void _removeExpiredDynamicAnimators();
		// Appends a new run-time animator made by the factory: named "dynamic_animator_<n>",
		// driving this object, LINEAR over one period at the speed.
		Animator* _createDynamicAnimator(Animator* (*factory)(const qstr& name), float speed);
		// Deletes the run-time animators of the class, in list order.
		void _deleteDynamicAnimators(const qstr& className);
	};
}
