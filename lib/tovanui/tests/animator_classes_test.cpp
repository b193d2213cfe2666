// The concrete animators on their parents: plain quantities, colour channels, resizing,
// frame animations and tile scrolling.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <tovanui/FrameAnimation.h>
#include <tovanui/TileImage.h>
#include <tovanui/TileScrollerX.h>
#include <tovanui/TileScrollerY.h>

#include "support.h"

using namespace tovanui;

// Each animator, at amplitude 10, is stepped five times by 0.25 s; its quantity rises 2.5 per step
// from its start to start + 10 and then holds.
TEST_F(GuiTest, AnimatorClassesDriveTheirQuantity)
{
	// type names the animator class, read takes its quantity off the object, start is the offset
	// expected once attached, and expected holds the reading after each step.
	const struct
	{
		const char* type;
		std::function<float(Object&)> read;
		float start;
		std::vector<float> expected;
	} cases[] =
	{
		{ "MoverX", [](Object& o) { return o.getX(); }, 100.0f, { 102.5f, 105.0f, 107.5f, 110.0f, 110.0f } },
		{ "MoverY", [](Object& o) { return o.getY(); }, 50.0f, { 52.5f, 55.0f, 57.5f, 60.0f, 60.0f } },
		{ "ResizerX", [](Object& o) { return o.getWidth(); }, 40.0f, { 42.5f, 45.0f, 47.5f, 50.0f, 50.0f } },
		{ "ResizerY", [](Object& o) { return o.getHeight(); }, 30.0f, { 32.5f, 35.0f, 37.5f, 40.0f, 40.0f } },
		{ "ScalerX", [](Object& o) { return o.getScale().x; }, 1.0f, { 3.5f, 6.0f, 8.5f, 11.0f, 11.0f } },
		{ "ScalerY", [](Object& o) { return o.getScale().y; }, 2.0f, { 4.5f, 7.0f, 9.5f, 12.0f, 12.0f } },
		{ "Rotator", [](Object& o) { return o.getAngle(); }, 45.0f, { 47.5f, 50.0f, 52.5f, 55.0f, 55.0f } },
		{ "RedChanger", [](Object& o) { return (float)o.getColor().r; }, 10.0f, { 12.0f, 15.0f, 17.0f, 20.0f, 20.0f } },
		{ "GreenChanger", [](Object& o) { return (float)o.getColor().g; }, 20.0f, { 22.0f, 25.0f, 27.0f, 30.0f, 30.0f } },
		{ "BlueChanger", [](Object& o) { return (float)o.getColor().b; }, 30.0f, { 32.0f, 35.0f, 37.0f, 40.0f, 40.0f } },
		{ "AlphaChanger", [](Object& o) { return (float)o.getColor().a; }, 200.0f, { 202.0f, 205.0f, 207.0f, 210.0f, 210.0f } },
	};
	// Colour channels are whole numbers, so 12.5 and 17.5 show up as 12 and 17.
	for (const auto& c : cases)
	{
		Object object("object");
		// One setup gives every case its own start: x 100, y 50, width 40, height 30, scale (1,
		// 2), angle 45, colour (10, 20, 30, 200).
		object.setRect(100.0f, 50.0f, 40.0f, 30.0f);
		object.setScale(vekta::Vector2(1.0f, 2.0f));
		object.setAngle(45.0f);
		object.setColor(tovan::Color(10, 20, 30, 200));
		Animator* animator = createAnimator(c.type, "animator");
		ASSERT_NE(animator, nullptr) << c.type;
		EXPECT_EQ(animator->getClassName(), c.type);
		animator->setAmplitude(10.0f);
		// Once attached, the animator's offset is checked to be the object's current value of its
		// quantity.
		object.addChild(animator);
		EXPECT_FLOAT_EQ(animator->getOffset(), c.start) << c.type;
		for (size_t i = 0; i < c.expected.size(); ++i)
		{
			object.update(0.25f);
			EXPECT_FLOAT_EQ(c.read(object), c.expected[i]) << c.type << " step " << i + 1;
		}
		// Expired: the quantity is left alone.
		animator->setObjectValue(3.0f);
		object.update(0.25f);
		EXPECT_FLOAT_EQ(c.read(object), 3.0f) << c.type;
		EXPECT_FLOAT_EQ(animator->getObjectValue(), 3.0f) << c.type;
		std::unique_ptr<Animator> copy(animator->clone());
		EXPECT_EQ(copy->getClassName(), c.type);
		EXPECT_FLOAT_EQ(copy->getAmplitude(), 10.0f);
		object.removeChild(animator);
		delete animator;
	}
}

TEST_F(GuiTest, ColourChangersClampAndDelayedAnimatorsWait)
{
	Object object("object");
	object.setColor(tovan::Color(0, 0, 0, 250));
	Animator* alpha = createAnimator("AlphaChanger", "alpha");
	// Amplitude 100 for 0.5 s would give 250 + 50 = 300; both the object's alpha and the
	// animator's value are clamped to 255.
	alpha->setAmplitude(100.0f);
	object.addChild(alpha);
	object.update(0.5f);
	EXPECT_EQ(object.getAlpha(), 255);
	EXPECT_FLOAT_EQ(alpha->getValue(), 255.0f);
	object.removeChild(alpha);
	delete alpha;

	// A waiting mover writes nothing until its delay ends; the step that ends it writes.
	object.setX(7.0f);
	Animator* mover = createAnimator("MoverX", "mover");
	mover->setDelay(0.5f);
	mover->setAmplitude(10.0f);
	object.addChild(mover);
	object.setX(20.0f);
	object.update(0.25f);
	EXPECT_FLOAT_EQ(object.getX(), 20.0f);
	// This step ends the delay with 0.25 s left, giving 7 + 10 * 0.25 = 9.5; the first step, still
	// within the delay, left the 20 alone.
	object.update(0.25f);
	// The offset stays what it was at attachment (no inherit_value); the clock ran by the 0.25 that remained.
	EXPECT_FLOAT_EQ(object.getX(), 9.5f);
	object.removeChild(mover);
	delete mover;
}

TEST_F(GuiTest, ResizerTellsItsParentAndMovesAnchoredChildren)
{
	std::vector<std::string> journal;
	RecordingObject parent("parent", &journal);
	parent.setRect(0.0f, 0.0f, 100.0f, 100.0f);
	Object child("child");
	child.setRect(80.0f, 0.0f, 10.0f, 10.0f);
	child.setAnchorLeft(false);
	child.setAnchorRight(true);
	parent.addChild(&child);
	Animator* resizer = createAnimator("ResizerX", "resizer");
	resizer->setAmplitude(20.0f);
	parent.addChild(resizer);
	journal.clear();
	// Two half-second steps at amplitude 20 widen the parent from 100 to 120, and the
	// right-anchored child at 80 moves the same 20, to 100, with one Resized per step.
	parent.update(0.5f);
	parent.update(0.5f);
	EXPECT_FLOAT_EQ(parent.getWidth(), 120.0f);
	EXPECT_FLOAT_EQ(child.getX(), 100.0f);
	EXPECT_EQ(journal, std::vector<std::string>({ "parent:Resized", "parent:Resized" }));
	parent.removeChild(resizer);
	delete resizer;
	parent.removeChild(&child);
}

namespace
{
	// A dataset holding the images anim1 to anim8, a tile image and an image box.
	class ImageDataset
	{
	public:
		Dataset* dataset;
		ImageBox* box;
		TileImage* tiles;

		// Registers the box in the same dataset that holds the eight frames and the tile image.
		ImageDataset()
		{
			this->dataset = new Dataset("", "pics");
			for (int i = 1; i <= 8; ++i)
			{
				this->dataset->registerImage(new Image(nullptr, "anim" + qstr(i), vekta::Rectangle(0.0f, 0.0f, 16.0f, 16.0f)));
			}
			this->tiles = new TileImage(nullptr, "tiles", vekta::Rectangle(0.0f, 0.0f, 8.0f, 8.0f), vekta::Vector2(2.0f, 2.0f));
			this->dataset->registerImage(this->tiles);
			this->box = new ImageBox("box");
			this->dataset->registerObjects(this->box);
		}

		// Animators a test added are removed from the box and deleted before the dataset is
		// deleted.
		~ImageDataset()
		{
			for (Animator* animator : this->box->getChildAnimators())
			{
				this->box->removeChild(animator);
				delete animator;
			}
			delete this->dataset;
		}

		qstr shown() const { return (this->box->getImage() != nullptr ? this->box->getImage()->getName() : qstr("none")); }
	};
}

TEST_F(GuiTest, FrameAnimationRunsThroughNumberedImages)
{
	// Eight frames with amplitude 8 advance two frames per 0.25 s step, through anim3, anim5 and
	// anim7; at the end the animation stays on anim8, or goes back to anim1 with reset.
	const struct { bool reset; std::vector<const char*> expected; } cases[] =
	{
		{ false, { "anim3", "anim5", "anim7", "anim8", "anim8" } },
		{ true, { "anim3", "anim5", "anim7", "anim1", "anim1" } },
	};
	for (const auto& c : cases)
	{
		ImageDataset pics;
		Animator* animation = createAnimator("FrameAnimation", "animation");
		ASSERT_TRUE(animation->setProperty("base_name", "anim"));
		animation->setProperty("first_frame", "1");
		animation->setProperty("frame_count", "8");
		animation->setAmplitude(8.0f);
		animation->setReset(c.reset);
		pics.box->addChild(animation);
		EXPECT_EQ(pics.shown(), "anim1");
		for (size_t i = 0; i < c.expected.size(); ++i)
		{
			pics.box->update(0.25f);
			EXPECT_EQ(pics.shown(), c.expected[i]) << "reset " << c.reset << " step " << i + 1;
		}
		EXPECT_EQ(animation->getProperty("frame_count"), "8");
		EXPECT_EQ(animation->getObjectValue(), 0.0f);
	}

	// A delayed animation shows the frame of its clock at attachment; with no base name it is
	// never running and shows nothing.
	ImageDataset pics;
	Animator* delayed = createAnimator("FrameAnimation", "delayed");
	delayed->setProperty("base_name", "anim");
	delayed->setProperty("first_frame", "2");
	delayed->setProperty("frame_count", "3");
	delayed->setDelay(1.0f);
	pics.box->addChild(delayed);
	EXPECT_EQ(pics.shown(), "anim2");
	EXPECT_FLOAT_EQ(delayed->getDelay(), 1.0f);
	Animators::FrameAnimation* unnamed = new Animators::FrameAnimation("unnamed");
	unnamed->setFrameCount(4);
	EXPECT_FALSE(unnamed->isAnimated());
	EXPECT_TRUE(unnamed->isWaitingAnimation());
	delete unnamed;
}

TEST_F(GuiTest, FrameAnimationFaultsAreLoggedOnce)
{
	LogListener log;
	ImageDataset pics;
	Animator* animation = createAnimator("FrameAnimation", "animation");
	animation->setProperty("base_name", "anim");
	animation->setProperty("first_frame", "6");
	animation->setProperty("frame_count", "6");
	animation->setAmplitude(6.0f);
	EXPECT_TRUE(animation->setProperty("inherit_value", "1"));
	EXPECT_FALSE(animation->isInheritValue());
	EXPECT_EQ(log.count("Animators::FrameAnimation does not support 'inherit_value'!"), 1);
	pics.box->addChild(animation);
	// Frames 9 to 11 do not exist: the last good one stays and the animation goes on.
	for (int i = 0; i < 10; ++i)
	{
		EXPECT_NO_THROW(pics.box->update(0.125f));
	}
	// Only the first missing frame is logged, however many steps miss.
	EXPECT_EQ(pics.shown(), "anim8");
	EXPECT_EQ(log.count("Animators::FrameAnimation: "), 1);

	Object plain("plain");
	Animator* misplaced = createAnimator("FrameAnimation", "misplaced");
	misplaced->setProperty("base_name", "anim");
	misplaced->setProperty("frame_count", "2");
	plain.addChild(misplaced);
	// Two steps here check that the error for a parent that is not an image box is also logged
	// only once.
	plain.update(0.25f);
	plain.update(0.25f);
	EXPECT_EQ(log.count("Animators::FrameAnimation: parent object not a subclass of Objects::ImageBox!"), 1);
	plain.removeChild(misplaced);
	delete misplaced;
}

TEST_F(GuiTest, TileScrollersMoveTheTilingOfTheirImageBox)
{
	LogListener log;
	ImageDataset pics;
	pics.box->setImage(pics.tiles);
	pics.tiles->setScroll(vekta::Vector2(5.0f, -3.0f));
	// The deprecated TiledScrollerX name still creates an animator, with one warning.
	Animator* x = createAnimator("TiledScrollerX", "x");
	Animator* y = createAnimator("TileScrollerY", "y");
	EXPECT_EQ(log.count("'TiledScrollerX' is deprecated. Use 'TileScrollerX' instead."), 1);
	x->setAmplitude(100.0f);
	x->setPeriods(-1.0f);
	y->setAmplitude(-20.0f);
	pics.box->addChild(x);
	pics.box->addChild(y);
	// x, with periods -1, is still moving after 1.5 s (5 + 100 * 1.5 = 155), while y stops after
	// its first second at -3 - 20 = -23.
	pics.box->update(0.5f);
	EXPECT_EQ(pics.tiles->getScroll(), vekta::Vector2(55.0f, -13.0f));
	pics.box->update(1.0f);
	EXPECT_EQ(pics.tiles->getScroll(), vekta::Vector2(155.0f, -23.0f));

	// A plain image or a plain parent: nothing written, 0 read, one error each.
	pics.box->setImage(dynamic_cast<Image*>(pics.dataset->getImage("anim1")));
	EXPECT_EQ(x->getObjectValue(), 0.0f);
	pics.box->update(0.25f);
	pics.box->update(0.25f);
	EXPECT_EQ(log.count("Animators::TileScrollerX: Image 'anim1' in ImageBox 'box' not a subclass of TileImage!"), 1);
	Object plain("plain");
	Animator* lost = createAnimator("TileScrollerY", "lost");
	plain.addChild(lost);
	plain.update(0.25f);
	plain.update(0.25f);
	EXPECT_EQ(log.count("Animators::TileScrollerY: parent object 'plain' not a subclass of Objects::ImageBox!"), 1);
	plain.removeChild(lost);
	delete lost;
	// The failed steps left the tile image's scroll where the last good step put it.
	EXPECT_EQ(pics.tiles->getScroll(), vekta::Vector2(155.0f, -23.0f));
}
