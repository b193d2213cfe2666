// Affectors: what each kind does to a particle over its life, their properties, and the
// timed kinds' "timings" text.

#include <cmath>
#include <memory>

#include "particle_test_support.h"

using namespace particletest;
using tovanparticle::Affector;
using tovanparticle::Particle;

// Fixture that builds affectors through the registered factories and attaches all of them to one
// space, so spatial affectors measure from that space's position.
class AffectorTest : public ParticleTest
{
protected:
	tovanparticle::Space space{ "space" };

	// Creates an affector of a registered kind and applies each name/value pair, failing the test
	// for any setter that returns false. The caller owns the result through the unique_ptr.
	std::unique_ptr<Affector> make(const char* type, const std::vector<std::pair<const char*, const char*>>& properties)
	{
		std::unique_ptr<Affector> affector(tovanparticle::affectorFactories[type](""));
		for (const auto& property : properties)
		{
			EXPECT_TRUE(affector->setProperty(property.first, property.second)) << type << " " << property.first;
		}
		// Every affector shares the fixture's space; the Forces test moves that space to (100,0,0)
		// to show the offset.
		affector->setSpace(&this->space);
		return affector;
	}
};

TEST_F(AffectorTest, LifeCurves)
{
	// Expected values are the linear mix at timer/life. Scaler from 2 to 4 at 1/4 gives 2.5,
	// Resizer from (2,4) to (0,0) at 1/2 gives (1,2), and ResizerTimed half way from (1,1) to
	// (3,5) gives (2,3). ScalerTimed holds 1 before its first entry at 0.5, and at 0.75 lies half
	// way from 1 to 3, giving 2. A zero life reads as the end colour, and an empty ColorChanger
	// past its life ends at FFFFFF00.
	const struct
	{
		const char* type;
		std::vector<std::pair<const char*, const char*>> properties;
		float timer;
		float life;
		const char* expected;
	} cases[] =
	{
		// Each product truncated: even the two alphas add up to 254.
		{ "ColorChanger", { { "start_color", "000000FF" }, { "end_color", "FFFFFFFF" } }, 0.5f, 1.0f, "7F7F7FFE" },
		{ "ColorChanger", { { "start_color", "000000FF" }, { "end_color", "FF0000FF" } }, 0.0f, 0.0f, "FF0000FF" },
		{ "ColorChanger", {}, 3.0f, 2.0f, "FFFFFF00" },
		{ "ColorChangerTimed", { { "timings", "0:FF0000FF 0.5:00FF00FF 1:0000FFFF" } }, 0.5f, 1.0f, "00FF00FF" },
		{ "ColorChangerTimed", { { "timings", "0:FF0000FF 0.5:00FF00FF 1:0000FFFF" } }, 0.25f, 1.0f, "7F7F00FE" },
		{ "ColorChangerTimed", { { "timings", "0:FF0000FF 0.5:00FF00FF 1:0000FFFF" } }, 1.0f, 1.0f, "0000FFFF" },
		// Out of order, and a repeated time keeps the later value.
		{ "ColorChangerTimed", { { "timings", "1:0000FFFF 0:FF0000FF 1:00FF00FF" } }, 1.0f, 1.0f, "00FF00FF" },
		{ "Scaler", { { "start_scale", "2" }, { "end_scale", "4" } }, 1.0f, 4.0f, "2.500000" },
		{ "ScalerTimed", { { "timings", "0.5:1 1:3" } }, 0.1f, 1.0f, "1.000000" },
		{ "ScalerTimed", { { "timings", "0.5:1 1:3" } }, 0.75f, 1.0f, "2.000000" },
		{ "Resizer", { { "start_size", "2,4" }, { "end_size", "0,0" } }, 0.5f, 1.0f, "1.000000,2.000000" },
		{ "ResizerTimed", { { "timings", "0:1,1 1:3,5" } }, 0.5f, 1.0f, "2.000000,3.000000" },
	};
	for (const auto& c : cases)
	{
		std::unique_ptr<Affector> affector = this->make(c.type, c.properties);
		Particle particle;
		particle.timer = c.timer;
		particle.life = c.life;
		vekta::Vector3 movement;
		affector->update(&particle, 0.1f, movement);
		std::string type = c.type;
		// The kind's name picks the field under test: Color kinds report the hex colour, Scaler
		// kinds the scale, and the Resizer kinds the size.
		qstr actual = (type.find("Color") == 0 ? particle.color.hex() : type.find("Scaler") == 0 ? qstr(particle.scale) :
			tovan::vector2ToStr(particle.size));
		EXPECT_EQ(actual, c.expected) << c.type << " at " << c.timer << "/" << c.life;
		// None of these kinds moves the particle, so the movement stays zero.
		EXPECT_EQ(movement, vekta::Vector3()) << c.type;
	}
}

TEST_F(AffectorTest, Forces)
{
	// With this offset, a field or attractor centre is its own position plus (100,0,0).
	this->space.setPosition(vekta::Vector3(100.0f, 0.0f, 0.0f));
	const struct
	{
		const char* type;
		std::vector<std::pair<const char*, const char*>> properties;
		vekta::Vector3 position;
		vekta::Vector3 movement;
		vekta::Vector3 velocity;
	} cases[] =
	{
		// Centred on the space's position plus its own.
		{ "ForceField", { { "direction", "4,0,0" }, { "position", "0,5,0" } }, { 100, 0, 0 }, { 0.25f, 0, 0 }, {} },
		{ "ForceField", { { "direction", "4,0,0" } }, { 110, 0, 0 }, {}, {} },
		{ "ForceField", { { "direction", "4,0,0" } }, { 120, 0, 0 }, {}, {} },
		// No size: nothing, not a division by zero.
		{ "ForceField", { { "direction", "4,0,0" }, { "radius", "0" } }, { 100, 0, 0 }, {}, {} },
		{ "ForceField", { { "direction", "4,0,0" }, { "radius", "-3" } }, { 100, 0, 0 }, {}, {} },
		// b = 0.5, f = b^2, pulled towards the centre.
		{ "Attractor", { { "force", "8" } }, { 105, 0, 0 }, { -0.5f, 0, 0 }, {} },
		{ "Attractor", { { "force", "8" }, { "exponent", "1" } }, { 100, 5, 0 }, { 0, -1, 0 }, {} },
		{ "Attractor", { { "force", "8" } }, { 100.1f, 0.1f, 0 }, {}, {} },
		{ "Attractor", { { "force", "8" } }, { 110, 0, 0 }, {}, {} },
		{ "Attractor", { { "radius", "0" } }, { 100, 0, 0 }, {}, {} },
		{ "LinearForce", { { "direction", "0,-10,0" } }, {}, {}, { 1, -2, 0 } },
		// Exactly on the radius: the test is strict.
		{ "Revolutor", { { "axis", "0,0,1" } }, { 110, 0, 0 }, {}, {} },
	};
	for (const auto& c : cases)
	{
		std::unique_ptr<Affector> affector = this->make(c.type, c.properties);
		Particle particle;
		particle.position = c.position;
		// LinearForce adds direction × step to this value: (1,-1,0) + (0,-10,0) × 0.25 =
		// (1,-3.5,0), which is checked below.
		particle.direction = vekta::Vector3(1.0f, -1.0f, 0.0f);
		vekta::Vector3 movement;
		affector->update(&particle, 0.25f, movement);
		// The expected Attractor pulls fit force × step × b^exponent, pointing towards the centre:
		// 8 × 0.25 × 0.25 = 0.5, and with exponent 1, 8 × 0.25 × 0.5 = 1.
		EXPECT_NEAR(movement.x, c.movement.x, 1e-5f) << c.type << " at " << c.position.x << "," << c.position.y;
		EXPECT_NEAR(movement.y, c.movement.y, 1e-5f) << c.type << " at " << c.position.x << "," << c.position.y;
		EXPECT_NEAR(movement.z, c.movement.z, 1e-5f) << c.type;
		// The zero-radius and near-centre cases must give zero, not NaN from a division by zero.
		EXPECT_FALSE(std::isnan(movement.x) || std::isnan(movement.y) || std::isnan(movement.z)) << c.type;
		if (std::string(c.type) == "LinearForce")
		{
			EXPECT_EQ(particle.direction, vekta::Vector3(1.0f, -3.5f, 0.0f));
		}
	}
}

TEST_F(AffectorTest, RevolutorTurnsAroundItsPoint)
{
	// Half way out with speed 1 and a step of 0.25: a turn of 45 degrees, clockwise by default
	// (negative about the axis).
	for (bool clockwise : { true, false })
	{
		// clockwise is written as 1 or 0 and must read back in the same form.
		std::unique_ptr<Affector> affector = this->make("Revolutor", { { "axis", "0,0,1" }, { "clockwise", clockwise ? "1" : "0" } });
		EXPECT_EQ(affector->getProperty("clockwise"), clockwise ? "1" : "0");
		Particle particle;
		particle.position = vekta::Vector3(5.0f, 0.0f, 0.0f);
		vekta::Vector3 movement;
		affector->update(&particle, 0.25f, movement);
		// The new position is the old one plus the movement. (5,0,0) turned 45 degrees lands at
		// 5·√0.5 on both axes, with y negative when clockwise.
		vekta::Vector3 moved = particle.position + movement;
		const float half = 5.0f * std::sqrt(0.5f);
		EXPECT_NEAR(moved.x, half, 1e-4f);
		EXPECT_NEAR(moved.y, clockwise ? -half : half, 1e-4f);
	}
}

TEST_F(AffectorTest, RandomnessScalesTheEffect)
{
	std::unique_ptr<Affector> fixed = this->make("Rotator", { { "rotation_speed", "10" } });
	// Both rotate at 10 per second; the second also scales each step by a factor drawn from the
	// range 0;2.
	std::unique_ptr<Affector> random = this->make("Rotator", { { "rotation_speed", "10" }, { "randomness", "0;2" } });
	Particle a;
	Particle b;
	vekta::Vector3 movement;
	std::vector<float> turns;
	for (int i = 0; i < 20; ++i)
	{
		fixed->update(&a, 0.5f, movement);
		float before = b.angle;
		random->update(&b, 0.5f, movement);
		turns.push_back(b.angle - before);
	}
	// Twenty steps of 0.5 at 10 per second: 20 × 0.5 × 10 = 100.
	EXPECT_FLOAT_EQ(a.angle, 100.0f);
	for (float turn : turns)
	{
		EXPECT_GE(turn, 0.0f);
		// 10 × 0.5 × a factor in [0, 2) keeps each turn in [0, 10).
		EXPECT_LT(turn, 10.0f);
	}
	// Each step draws its factor again, so the first two turns differ.
	EXPECT_NE(turns[0], turns[1]);
	EXPECT_EQ(random->getProperty("randomness"), "0.000000;2.000000");
	// A range reads back as its two ends joined by ';', and an unset randomness reads back as 1.
	EXPECT_EQ(fixed->getProperty("randomness"), "1.000000");
}

TEST_F(AffectorTest, PropertiesReadBack)
{
	// Values read back in fixed six-decimal form. A colour accepts a 0x prefix and gains an FF
	// alpha when given six digits, and an unreadable number such as 'x' reads back as 0.
	const struct { const char* type; const char* name; const char* value; const char* readBack; } cases[] =
	{
		{ "Attractor", "position", "1,2,3", "1.000000,2.000000,3.000000" },
		{ "Attractor", "radius", "4.5", "4.500000" },
		{ "ColorChanger", "start_color", "0x11223344", "11223344" },
		{ "ColorChanger", "end_color", "ABCDEF", "ABCDEFFF" },
		{ "ForceField", "direction", "0,1,0", "0.000000,1.000000,0.000000" },
		{ "Resizer", "end_size", "2,3", "2.000000,3.000000" },
		{ "Revolutor", "evolution_speed", "x", "0.000000" },
		{ "Rotator", "name", "spin", "spin" },
		// The getter joins the entries with commas where the setter wants blanks.
		{ "ScalerTimed", "timings", "1:2 0:1", "0.000000:1.000000,1.000000:2.000000" },
		{ "ColorChangerTimed", "timings", "0:FF0000 1:00FF00", "0.000000:FF0000FF,1.000000:00FF00FF" },
	};
	for (const auto& c : cases)
	{
		std::unique_ptr<Affector> affector = this->make(c.type, { { c.name, c.value } });
		EXPECT_EQ(affector->getProperty(c.name), c.readBack) << c.type << " " << c.name;
	}
	EXPECT_EQ(this->make("Revolutor", {})->getPropertyDescriptions().size(), 7u);
	EXPECT_EQ(this->make("ColorChangerTimed", {})->getPropertyDescriptions()[2].type,
		(int)tovanparticle::PropertyDescription::TIMED_COLOR);
}

TEST_F(AffectorTest, BadPropertiesAreWarnedAbout)
{
	ParticleLog log;
	std::unique_ptr<Affector> rotator = this->make("Rotator", {});
	// An unknown name is refused by the setter and gives an empty string from the getter. Each of
	// the two calls logs the same warning, hence the count of 2.
	EXPECT_FALSE(rotator->setProperty("colour", "1"));
	EXPECT_EQ(rotator->getProperty("colour"), "");
	EXPECT_EQ(log.count("Affector property 'colour' does not exist in '" + rotator->getName() + "'!"), 2);
	// An unreadable colour throws instead of warning.
	EXPECT_THROW(this->make("ColorChanger", {})->setProperty("end_color", "red"), quarn::exception);

	// The user data kind keeps what it does not know.
	std::unique_ptr<Affector> callback = this->make("CallbackAffector", {});
	EXPECT_TRUE(callback->setProperty("colour_scheme", "warm"));
	EXPECT_EQ(callback->getProperty("colour_scheme"), "warm");
	// The warning is logged even though the value is stored.
	EXPECT_TRUE(log.contains("Affector property 'colour_scheme' does not exist"));

	// A timings text with fewer than two usable entries leaves the affector idle.
	for (const char* text : { "0:FF0000FF", "0:FF0000FF,1:00FF00FF", "" })
	{
		// The three texts are a single entry, entries joined by commas instead of blanks, and
		// nothing at all. Each logs one warning, three in all.
		std::unique_ptr<Affector> timed = this->make("ColorChangerTimed", { { "timings", text } });
		Particle particle;
		particle.color = tovan::Color(1, 2, 3, 4);
		vekta::Vector3 movement;
		timed->update(&particle, 0.1f, movement);
		// An idle affector leaves the colour as it was set, and its timings read back empty.
		EXPECT_EQ(particle.color, tovan::Color(1, 2, 3, 4)) << text;
		EXPECT_EQ(timed->getProperty("timings"), "") << text;
	}
	EXPECT_EQ(log.count("Incorrect usage of 'timings' for Affector!"), 3);
}

TEST_F(AffectorTest, ForceFieldDrawsItsCircles)
{
	std::unique_ptr<Affector> field = this->make("ForceField", { { "direction", "0,5,0" } });
	field->draw();
	// The test render system counts line strips, and a ForceField with a direction draws four of
	// them.
	EXPECT_EQ(this->system->lineStrips, 4);
}
