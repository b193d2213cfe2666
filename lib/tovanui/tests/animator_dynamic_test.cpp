// One-call animations of objects: replace, queue and stop, stepped with fixed time steps.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support.h"

using namespace tovanui;

namespace
{
	// Each step updates the object, which runs its dynamic animators, and then reads the value, so
	// the list holds one value per step, taken after that step.
	std::vector<float> steps(Object& object, float step, int count, const std::function<float()>& read)
	{
		std::vector<float> values;
		for (int i = 0; i < count; ++i)
		{
			object.update(step);
			values.push_back(read());
		}
		return values;
	}

	// Checks the lengths first, then each value within 0.001; failures name the label and the step
	// counted from 1.
	void expectValues(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& label)
	{
		ASSERT_EQ(actual.size(), expected.size()) << label;
		for (size_t i = 0; i < actual.size(); ++i)
		{
			EXPECT_NEAR(actual[i], expected[i], 0.001f) << label << " step " << i + 1;
		}
	}
}

// Speed 2 with steps of 0.25 covers half the way per step, so moveX from 100 to 200 reads 150,
// then 200. The third step shows the value held after the animator has ended.
TEST_F(GuiTest, ReplaceCallsRunToTheTargetAndVanish)
{
	Object object("object");
	object.setRect(100.0f, 10.0f, 40.0f, 30.0f);
	object.setScale(vekta::Vector2(1.0f, 1.0f));
	object.setColor(tovan::Color(0, 100, 200, 255));
	// Each case starts one animation, reads the animated value back, and lists the values after
	// three steps.
	const struct
	{
		const char* label;
		std::function<Animator*()> start;
		std::function<float()> read;
		std::vector<float> expected;
	} cases[] =
	{
		{ "moveX", [&] { return object.moveX(200.0f, 2.0f); }, [&] { return object.getX(); }, { 150.0f, 200.0f, 200.0f } },
		{ "moveY", [&] { return object.moveY(-10.0f, 2.0f); }, [&] { return object.getY(); }, { 0.0f, -10.0f, -10.0f } },
		{ "scaleX", [&] { return object.scaleX(3.0f, 2.0f); }, [&] { return object.getScale().x; }, { 2.0f, 3.0f, 3.0f } },
		{ "scaleY", [&] { return object.scaleY(0.0f, 2.0f); }, [&] { return object.getScale().y; }, { 0.5f, 0.0f, 0.0f } },
		{ "resizeX", [&] { return object.resizeX(80.0f, 2.0f); }, [&] { return object.getWidth(); }, { 60.0f, 80.0f, 80.0f } },
		{ "resizeY", [&] { return object.resizeY(50.0f, 2.0f); }, [&] { return object.getHeight(); }, { 40.0f, 50.0f, 50.0f } },
		{ "rotate", [&] { return object.rotate(90.0f, 2.0f); }, [&] { return object.getAngle(); }, { 45.0f, 90.0f, 90.0f } },
		{ "changeRed", [&] { return object.changeRed(255, 2.0f); }, [&] { return (float)object.getColor().r; }, { 127.0f, 255.0f, 255.0f } },
		{ "changeGreen", [&] { return object.changeGreen(0, 2.0f); }, [&] { return (float)object.getColor().g; }, { 50.0f, 0.0f, 0.0f } },
		{ "changeBlue", [&] { return object.changeBlue(100, 2.0f); }, [&] { return (float)object.getColor().b; }, { 150.0f, 100.0f, 100.0f } },
		{ "fadeAlpha", [&] { return object.fadeAlpha(0, 4.0f); }, [&] { return (float)object.getAlpha(); }, { 127.0f, 0.0f, 0.0f } },
	};
	for (const auto& c : cases)
	{
		Animator* animator = c.start();
		// Exactly one animator is expected because the previous case's animator was removed when
		// it ended, which is checked at the end of each pass.
		ASSERT_EQ(object.getDynamicAnimators().size(), 1u) << c.label;
		EXPECT_EQ(animator->getParent(), &object);
		// Dynamic animators are kept apart from the object's child animators.
		EXPECT_EQ(object.getChildAnimators().size(), 0u);
		EXPECT_TRUE(object.isAnimated());
		// fadeAlpha runs at speed 4, so steps of 0.125 again cover half the way each. Halfway from
		// 255 to 0 is 127.5, which reads back as 127.
		float step = (std::string(c.label) == "fadeAlpha" ? 0.125f : 0.25f);
		expectValues(steps(object, step, 3, c.read), c.expected, c.label);
		// An animator that has run to its end is dropped from the object's list.
		EXPECT_EQ(object.getDynamicAnimators().size(), 0u) << c.label;
		EXPECT_FALSE(object.isWaitingAnimation());
	}
}

TEST_F(GuiTest, ReplacingStoppingAndNaming)
{
	Object object("object");
	object.setX(100.0f);
	// Runs from 100 to 200 at speed 2, so x is 150 after the quarter second below.
	Animator* first = object.moveX(200.0f, 2.0f);
	object.update(0.25f);
	// The second starts from the x reached and the first is gone.
	Animator* second = object.moveX(0.0f, 1.0f);
	EXPECT_EQ(object.getDynamicAnimators(), qarray<Animator*>({ second }));
	EXPECT_FLOAT_EQ(second->getOffset(), 150.0f);
	EXPECT_FLOAT_EQ(second->getAmplitude(), -150.0f);
	(void)first;
	// Reads the counter out of the name so the check does not depend on how many animators earlier
	// tests created.
	int firstNumber = second->getName().replaced("dynamic_animator_", "").toInt();
	EXPECT_EQ(second->getName(), "dynamic_animator_" + qstr(firstNumber));
	Object other("other");
	// The next number goes to an animator of a different object, so the counter is shared across
	// objects.
	EXPECT_EQ(other.rotate(10.0f, 1.0f)->getName(), "dynamic_animator_" + qstr(firstNumber + 1));

	// Stops take their own kinds only, and leave the value where it is.
	object.changeRed(1, 1.0f);
	// Together with moveY, the two axes of scale, resizeX, the queued resizeY and the still
	// running second moveX, this makes ten animators.
	object.changeGreen(1, 1.0f);
	object.changeBlue(1, 1.0f);
	object.fadeAlpha(1, 1.0f);
	object.moveY(50.0f, 1.0f);
	object.scale(2.0f, 3.0f, 1.0f);
	object.resizeX(5.0f, 1.0f);
	object.resizeYQueue(5.0f, 1.0f, 1.0f);
	EXPECT_EQ(object.getDynamicAnimators().size(), 10u);
	object.update(0.5f);
	// Removes the three colour animators and the alpha fade, leaving 6.
	object.changeColorStop();
	EXPECT_EQ(object.getDynamicAnimators().size(), 6u);
	object.scaleStop();
	object.resizeStop();
	// scaleStop removes both scale axes and resizeStop removes both resize animators, leaving the
	// second moveX and moveY.
	EXPECT_EQ(object.getDynamicAnimators().size(), 2u);
	object.moveStop();
	EXPECT_EQ(object.getDynamicAnimators().size(), 0u);
	// Half a second at speed 1 moved x from 150 towards 0 by 75, and y from 0 towards 50 by 25.
	EXPECT_FLOAT_EQ(object.getX(), 75.0f);
	EXPECT_FLOAT_EQ(object.getY(), 25.0f);
	object.update(0.5f);
	EXPECT_FLOAT_EQ(object.getX(), 75.0f);

	// A copy gets its own clones of the running animators.
	object.moveX(0.0f, 1.0f);
	// The running animator moves x from 75 to 0 at speed 1, so after half a second the copy is at
	// 37.5 while the original stays at 75.
	Object copy(object);
	ASSERT_EQ(copy.getDynamicAnimators().size(), 1u);
	EXPECT_EQ(copy.getDynamicAnimators()[0]->getParent(), &copy);
	copy.update(0.5f);
	EXPECT_FLOAT_EQ(copy.getX(), 37.5f);
	EXPECT_FLOAT_EQ(object.getX(), 75.0f);
}

TEST_F(GuiTest, QueuedAnimationsStartFromWhereEarlierOnesLeftOff)
{
	Object object("object");
	object.setX(100.0f);
	object.moveX(200.0f, 2.0f);
	// Waits 0.5 seconds, then moves to 300 at speed 1, starting from wherever x is when the wait
	// ends.
	Animator* queued = object.moveXQueue(300.0f, 1.0f, 0.5f);
	EXPECT_EQ(object.getDynamicAnimators().size(), 2u);
	EXPECT_TRUE(queued->isWaitingAnimation());
	// The step that ends the delay runs the queued clock by the 0.25 that remained.
	expectValues(steps(object, 0.25f, 7, [&] { return object.getX(); }),
		{ 150.0f, 225.0f, 250.0f, 275.0f, 300.0f, 300.0f, 300.0f }, "queued");
	// The first animator ended at 200 in step 2. The queued one ran from 200 by 100, reaching 225,
	// 250, 275 and 300, and then both were gone.
	EXPECT_EQ(object.getDynamicAnimators().size(), 0u);

	// Without a delay a queued call starts at once; move and scale queue both axes.
	object.setPosition(0.0f, 0.0f);
	// Speed 2 reaches half of (10, 20) in the first quarter second and all of it in the second.
	object.moveQueue(10.0f, 20.0f, 2.0f, 0.0f);
	// This one still waits through the first update because of its 0.25 delay.
	object.scaleQueue(2.0f, 3.0f, 2.0f, 0.25f);
	// Halfway from 255 down to 55 is 155.
	object.fadeAlphaQueue(55, 2.0f, 0.0f);
	object.rotateQueue(30.0f, 2.0f, 0.0f);
	object.scaleXQueue(5.0f, 2.0f, 0.0f)->setPeriods(2.0f);
	object.update(0.25f);
	EXPECT_EQ(object.getPosition(), vekta::Vector2(5.0f, 10.0f));
	EXPECT_EQ(object.getAlpha(), 155);
	EXPECT_FLOAT_EQ(object.getAngle(), 15.0f);
	object.update(0.25f);
	EXPECT_EQ(object.getPosition(), vekta::Vector2(10.0f, 20.0f));

	// A negative delay never counts down: the animator runs at once from 0 by the default 0.5.
	Object odd("odd");
	odd.setX(100.0f);
	odd.moveXQueue(300.0f, 1.0f, -1.0f);
	odd.update(0.5f);
	// Offset 0 plus amplitude 0.5 times 0.5 seconds at speed 1 gives 0.25, not a point between 100
	// and 300.
	EXPECT_FLOAT_EQ(odd.getX(), 0.25f);

	// A speed of 0 never moves nor ends; the object's destructor deletes what is left.
	Object still("still");
	still.setX(4.0f);
	still.moveX(50.0f, 0.0f);
	// A delay of 10 is still counting down after one second, so this animator also stays in the
	// list.
	still.rotateQueue(50.0f, 1.0f, 10.0f);
	still.update(1.0f);
	EXPECT_FLOAT_EQ(still.getX(), 4.0f);
	EXPECT_EQ(still.getDynamicAnimators().size(), 2u);
}

TEST_F(GuiTest, OscillationSlidesAlongAQuarterSine)
{
	Object panel("panel");
	panel.setY(100.0f);
	// Each step advances 22.5 degrees along a sine, so four steps cover its first quarter: 100
	// minus 100 times sin 22.5, 45, 67.5 and 90 degrees gives 61.7317, 29.2893, 7.6120 and 0.
	panel.oscillateY(100.0f, -100.0f, 2.0f, 0.0f, 0.25f);
	expectValues(steps(panel, 0.125f, 5, [&] { return panel.getY(); }),
		{ 61.7317f, 29.2893f, 7.6120f, 0.0f, 0.0f }, "in");
	EXPECT_EQ(panel.getDynamicAnimators().size(), 0u);
	// Starting a quarter later, the sine falls back from 1 to 0, so the same steps retrace the
	// values up to 100.
	panel.oscillateY(100.0f, -100.0f, 2.0f, 0.25f, 0.25f);
	expectValues(steps(panel, 0.125f, 5, [&] { return panel.getY(); }),
		{ 7.6120f, 29.2893f, 61.7317f, 100.0f, 100.0f }, "out");
	// With speed 0, the value must still come out as a number.
	panel.oscillateY(0.0f, 1.0f, 0.0f, 0.5f, 0.25f);
	panel.update(0.125f);
	EXPECT_FALSE(std::isnan(panel.getY()));
}
