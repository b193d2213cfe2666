// The animator's clock, value functions and properties, stepped with fixed time steps.

#include <cmath>
#include <string>
#include <vector>

#include <quarn/qrandom.h>

#include "support.h"

using namespace tovanui;

namespace
{
	// An animator over a plain number, with the base clock and a journal of its own notifications.
	class NumberAnimator : public Animator
	{
	public:
		NumberAnimator() : Animator("number") { }

		float number = 0.0f;
		std::vector<std::string> notifications;

		NumberAnimator* clone() override { return new NumberAnimator(*this); }
		float getObjectValue() override { return this->number; }
		void setObjectValue(float value) override { this->number = value; }
		void notifyEvent(const qstr& type, EventArgs* args) override
		{
			this->notifications.push_back(type + "@" + qstr(this->timer));
			Animator::notifyEvent(type, args);
		}
	};

	// The values after each of `steps` updates by `step` seconds.
	std::vector<float> run(Animator& animator, float step, int steps)
	{
		std::vector<float> values;
		for (int i = 0; i < steps; ++i)
		{
			animator.update(step);
			values.push_back(animator.calculateValue(step));
		}
		return values;
	}

	void expectValues(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& label)
	{
		ASSERT_EQ(actual.size(), expected.size()) << label;
		for (size_t i = 0; i < actual.size(); ++i)
		{
			EXPECT_NEAR(actual[i], expected[i], 0.0005f) << label << " step " << i + 1;
		}
	}
}

TEST(AnimatorClock, FunctionsOverTime)
{
	// Amplitude 10, offset 100, speed 1, endless, sampled every eighth of a second.
	const struct { const char* function; std::vector<float> expected; } cases[] =
	{
		{ "linear", { 101.25f, 102.5f, 103.75f, 105.0f, 106.25f, 107.5f, 108.75f, 110.0f, 111.25f } },
		{ "sine", { 107.0711f, 110.0f, 107.0711f, 100.0f, 92.9289f, 90.0f, 92.9289f, 100.0f, 107.0711f } },
		{ "square", { 110.0f, 110.0f, 110.0f, 90.0f, 90.0f, 90.0f, 90.0f, 110.0f, 110.0f } },
		{ "saw", { 102.5f, 105.0f, 107.5f, 90.0f, 92.5f, 95.0f, 97.5f, 100.0f, 102.5f } },
		{ "triangle", { 105.0f, 110.0f, 105.0f, 100.0f, 95.0f, 90.0f, 95.0f, 100.0f, 105.0f } },
		{ "custom", { 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f } },
	};
	for (const auto& c : cases)
	{
		NumberAnimator animator;
		ASSERT_TRUE(animator.setProperty("function", c.function));
		animator.setAmplitude(10.0f);
		animator.setOffset(100.0f);
		animator.setPeriods(-1.0f);
		expectValues(run(animator, 0.125f, 9), c.expected, c.function);
		EXPECT_EQ(animator.getProperty("function"), c.function);
	}

	// CUSTOM gives the last value without a function, and the function's result plus the offset with one.
	NumberAnimator custom;
	custom.setFunction(Animator::CUSTOM);
	custom.setOffset(1.0f);
	custom.setValue(5.0f);
	EXPECT_FLOAT_EQ(custom.calculateValue(0.0f), 6.0f);
	custom.setCustomFunction([](Animator*, float time) { return time * 100.0f; });
	custom.update(0.5f);
	EXPECT_FLOAT_EQ(custom.calculateValue(0.5f), 51.0f);
}

TEST(AnimatorClock, EndDelayResetAndDiscreteSteps)
{
	// Defaults: from the offset to offset + 0.5 in a second, then held.
	NumberAnimator plain;
	plain.setOffset(2.0f);
	expectValues(run(plain, 0.25f, 6), { 2.125f, 2.25f, 2.375f, 2.5f, 2.5f, 2.5f }, "defaults");
	EXPECT_FALSE(plain.isAnimated());
	EXPECT_FALSE(plain.isWaitingAnimation());

	// SQUARE after the end is taken at t = 1 (phase 0), so it holds at +A.
	NumberAnimator square;
	square.setFunction(Animator::SQUARE);
	square.setAmplitude(3.0f);
	expectValues(run(square, 0.25f, 6), { 3.0f, -3.0f, -3.0f, 3.0f, 3.0f, 3.0f }, "square");

	// With reset, an expired animator goes back to the offset.
	NumberAnimator reset;
	reset.setOffset(7.0f);
	reset.setReset(true);
	expectValues(run(reset, 0.5f, 3), { 7.25f, 7.5f, 7.0f }, "reset");

	// A step of 0.5 that ends a delay of 0.3 advances the timer by the 0.3 that remained.
	NumberAnimator delayed;
	delayed.setDelay(0.3f);
	delayed.setOffset(1.0f);
	EXPECT_TRUE(delayed.isWaitingAnimation());
	EXPECT_FALSE(delayed.isAnimated());
	EXPECT_FLOAT_EQ(delayed.calculateValue(0.1f), 1.0f);
	delayed.update(0.5f);
	EXPECT_NEAR(delayed.getDelay(), -0.2f, 0.0001f);
	EXPECT_NEAR(delayed.getTimer(), 0.3f, 0.0001f);
	EXPECT_NEAR(delayed.getTimeDelta(), 0.3f, 0.0001f);
	EXPECT_TRUE(delayed.isAnimated());

	// Discrete steps floor towards minus infinity, the delayed offset included.
	const struct { float offset; float expected; } floors[] = { { 17.0f, 10.0f }, { -3.0f, -10.0f }, { 20.0f, 20.0f } };
	for (const auto& f : floors)
	{
		NumberAnimator stepped;
		stepped.setDiscreteStep(10);
		stepped.setAmplitude(0.0f);
		stepped.setOffset(f.offset);
		EXPECT_FLOAT_EQ(stepped.calculateValue(0.0f), f.expected) << f.offset;
		stepped.setDelay(1.0f);
		EXPECT_FLOAT_EQ(stepped.calculateValue(0.0f), f.expected) << f.offset;
	}

	// A disabled animator's clock stands still.
	NumberAnimator disabled;
	disabled.setEnabled(false);
	disabled.update(0.5f);
	EXPECT_FLOAT_EQ(disabled.getTimer(), 0.0f);
}

TEST(AnimatorClock, NotificationsAccelerationAndInheritance)
{
	NumberAnimator animator;
	animator.setDelay(0.25f);
	animator.setSpeed(2.0f);
	run(animator, 0.2f, 6);
	// Expired when 2 * timer > 1: the timer reaches 0.65 in the fifth step.
	EXPECT_EQ(animator.notifications, std::vector<std::string>({ "AnimationDelayExpired@0.000000", "AnimationExpired@0.650000" }));

	const struct { float acceleration; float speedAfter; } accelerations[] = { { 0.00005f, 1.0f }, { 0.0001f, 1.00005f }, { 2.0f, 2.0f } };
	for (const auto& a : accelerations)
	{
		NumberAnimator accelerated;
		accelerated.setPeriods(-1.0f);
		accelerated.setAcceleration(a.acceleration);
		accelerated.update(0.5f);
		EXPECT_FLOAT_EQ(accelerated.getSpeed(), a.speedAfter) << a.acceleration;
	}

	// A target inherits the value found when the delay ends: 40 to 100 in half a second.
	NumberAnimator target;
	target.number = 10.0f;
	target.setProperty("target", "100");
	target.setProperty("delay", "1");
	target.setSpeed(2.0f);
	EXPECT_TRUE(target.isInheritValue());
	target.update(0.75f);
	target.number = 40.0f;
	// The step that ends the delay runs the clock by the 0.25 that remained.
	target.update(0.75f);
	EXPECT_FLOAT_EQ(target.getOffset(), 40.0f);
	EXPECT_FLOAT_EQ(target.getAmplitude(), 60.0f);
	EXPECT_FLOAT_EQ(target.calculateValue(0.75f), 70.0f);
	target.update(0.75f);
	EXPECT_FLOAT_EQ(target.calculateValue(0.75f), 100.0f);
}

TEST(AnimatorClock, NoiseStaysWithinItsRange)
{
	NumberAnimator noise;
	noise.setFunction(Animator::NOISE);
	noise.setOffset(50.0f);
	noise.setAmplitude(2.0f);
	noise.setSpeed(3.0f);
	noise.setPeriods(-1.0f);
	EXPECT_FLOAT_EQ(noise.calculateValue(0.0f), 50.0f);
	// The draws are those of the project's generator, scaled to [-6, 6).
	quarn::qsrand(1234);
	std::vector<int> draws;
	for (int i = 0; i < 200; ++i)
	{
		draws.push_back(quarn::qrand());
	}
	quarn::qsrand(1234);
	float low = 100.0f;
	float high = 0.0f;
	for (int i = 0; i < 200; ++i)
	{
		noise.update(0.01f);
		float value = noise.calculateValue(0.01f);
		EXPECT_NEAR(value, 50.0f - 6.0f + draws[i] * 12.0f / 32768.0f, 0.0001f);
		low = std::min(low, value);
		high = std::max(high, value);
	}
	EXPECT_GE(low, 44.0f);
	EXPECT_LT(high, 56.0f);
	EXPECT_GT(high - low, 6.0f);
}

TEST(AnimatorClock, Properties)
{
	LogListener log;
	NumberAnimator animator;
	const struct { const char* name; const char* value; bool accepted; const char* readBack; } cases[] =
	{
		{ "peak_to_peak", "4", true, "4.000000" },
		{ "amplitude", "", true, "0.000000" },
		{ "timer", "1.5", true, "1.500000" },
		{ "delay", "0.25", true, "0.250000" },
		{ "periods", "-1", true, "-1.000000" },
		{ "speed", "3", true, "3.000000" },
		{ "offset", "x", true, "0.000000" },
		{ "acceleration", "0.5", true, "0.500000" },
		{ "discrete_step", "5", true, "5" },
		{ "reset", "true", true, "1" },
		{ "inherit_value", "0", true, "0" },
		{ "target", "12", true, "12.000000" },
		{ "func", "saw", true, "saw" },
		{ "func", "wobble", false, "saw" },
		{ "function", "Sine", false, "saw" },
		{ "function", "triangle", true, "triangle" },
		{ "time", "0.25", true, "" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(animator.setProperty(c.name, c.value), c.accepted) << c.name << "=" << c.value;
		EXPECT_EQ(animator.getProperty(c.name), c.readBack) << c.name << "=" << c.value;
	}
	EXPECT_FLOAT_EQ(animator.getSpeed(), 4.0f);
	EXPECT_TRUE(animator.isUseTarget());
	EXPECT_TRUE(animator.isInheritValue());
	EXPECT_EQ(log.count("'function=' does not support value 'Sine'."), 1);
	EXPECT_EQ(log.count("wobble"), 0);
	EXPECT_TRUE(animator.setProperty("time", "0"));
	EXPECT_FLOAT_EQ(animator.getSpeed(), 4.0f);
	EXPECT_EQ(log.count("Cannot set \"time\" to 0 or less."), 1);

	qarray<PropertyDescription> descriptions = animator.getPropertyDescriptions();
	qarray<PropertyDescription> base = BaseObject("b").getPropertyDescriptions();
	ASSERT_EQ(descriptions.size(), base.size() + 15);
	EXPECT_EQ(descriptions[base.size()].getName(), "function");
	EXPECT_EQ(descriptions[descriptions.size() - 1].getName(), "time");
}
