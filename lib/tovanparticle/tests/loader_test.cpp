// System files: elements, attributes and their forms, references resolved after the whole
// file, the prototype cache and the copies handed out.

#include <memory>

#include "particle_test_support.h"

using namespace particletest;
using tovanparticle::System;

namespace
{
	// Exercises each form the loader reads: a root texture and a root affector, both named; a
	// space that refers to the affector and defines its own; a box emitter with "min;max" ranges
	// and a nested texture reference; and an element the loader does not know.
	const char* const fireFile =
		"<ps name='fire'>"
		" <Texture filename='spark.png' name='spark'/>"
		" <Affector type='ColorChanger' name='fade' start_color='FFFFFFFF' end_color='FF000000'/>"
		" <Space name='flames' position='1,2,3' fixed_time_step='0.02' pre_update='0.5'>"
		"  <Affector reference='fade'/>"
		"  <Affector type='LinearForce' direction='0,-10,0' timings='ignored'/>"
		"  <Emitter name='base' type='Box' dimensions='10,10,0' emission_rate='20' limit='50' life='0.5;1.5'"
		"   direction='-10,-20,0;10,-40,0' blend_mode='add' color_mode='multiply' color_mode_factor='0.5'>"
		"   <Texture reference='spark'/>"
		"  </Emitter>"
		"  <Unknown/>"
		" </Space>"
		"</ps>";

	// Takes ownership of the raw system loadSystem returns, so each test deletes what it loaded.
	// An empty name leaves the cache key to the file.
	std::unique_ptr<System> load(const char* filename, const char* name = "")
	{
		return std::unique_ptr<System>(tovanparticle::loadSystem(filename, name));
	}
}

class LoaderTest : public ParticleTest
{
protected:
	void SetUp() override
	{
		// The base SetUp has to run first: it sets this->folder and the resource folder, and
		// writeTexture writes below that folder.
		ParticleTest::SetUp();
		this->writeTexture("fx/spark.png", 4, 4);
	}

	// Loads a system file of the given body; the error text when it raises.
	std::string loadError(const std::string& body)
	{
		this->writeFile("fx/test.xml", body);
		// Every call writes to the same file name, and loads are cached, so the cache is cleared
		// first; otherwise a later body would be served the earlier prototype.
		tovanparticle::clearCache();
		try
		{
			load("fx/test.xml");
		}
		catch (quarn::exception& e)
		{
			// The message text is compared whole, including its bracketed prefix.
			return e.getMessage();
		}
		// The load succeeded; the system it returned was already deleted by the temporary
		// unique_ptr.
		return "";
	}
};

TEST_F(LoaderTest, ReadsElementsAndAttributes)
{
	// "timings" turns the type into its timed kind: LinearForceTimed does not exist.
	EXPECT_EQ(this->loadError(fireFile), "[System:379] Affector type 'LinearForceTimed does not exist!");

	// Cuts the 18 characters of " timings='ignored'" so the affector keeps its plain LinearForce
	// type and the file loads.
	this->writeFile("fx/fire.xml", std::string(fireFile).replace(std::string(fireFile).find(" timings='ignored'"), 18, ""));
	std::unique_ptr<System> system = load("fx/fire.xml");
	EXPECT_EQ(system->getName(), "fire");
	ASSERT_EQ(system->getSpaces().size(), 1u);
	tovanparticle::Space* space = system->getSpace("flames");
	ASSERT_NE(space, nullptr);
	EXPECT_EQ(space->getPosition(), vekta::Vector3(1.0f, 2.0f, 3.0f));
	EXPECT_FLOAT_EQ(space->getFixedTimeStep(), 0.02f);
	EXPECT_FLOAT_EQ(space->getPreUpdate(), 0.5f);
	// The referenced affector first, then the one defined in the space.
	ASSERT_EQ(space->getAffectors().size(), 2u);
	EXPECT_EQ(space->getAffectors()[0]->getName(), "fade");
	// Properties read back as text: a vector becomes three six-decimal floats joined by commas.
	EXPECT_EQ(space->getAffectors()[1]->getProperty("direction"), "0.000000,-10.000000,0.000000");
	// The system lists both affectors, the root 'fade' and the one defined inside the space.
	EXPECT_EQ(system->getAffectors().size(), 2u);

	tovanparticle::Emitter* emitter = system->getEmitter("base");
	ASSERT_NE(emitter, nullptr);
	EXPECT_EQ(emitter->getType(), tovanparticle::Emitter::Box);
	EXPECT_EQ(emitter->getDimensions(), vekta::Vector3(10.0f, 10.0f, 0.0f));
	EXPECT_EQ(emitter->getLimit(), 50);
	EXPECT_FLOAT_EQ(emitter->getLife().min, 0.5f);
	EXPECT_FLOAT_EQ(emitter->getLife().max, 1.5f);
	// In the "min;max" form, the part after ';' is the maximum: '-10,-20,0;10,-40,0' gives
	// 10,-40,0.
	EXPECT_EQ(emitter->getMaxDirection(), vekta::Vector3(10.0f, -40.0f, 0.0f));
	EXPECT_EQ(emitter->getBlendMode(), tovan::BlendMode::ADD);
	EXPECT_EQ(emitter->getColorMode(), tovan::ColorMode::MULTIPLY);
	ASSERT_NE(emitter->getTexture(), nullptr);
	// The emitter uses the same texture object as the system's "spark" record. Its file name is
	// taken relative to the system file: 'spark.png' in fx/fire.xml becomes fx/spark.png.
	EXPECT_EQ(emitter->getTexture(), system->getTextures()["spark"]->texture);
	EXPECT_EQ(emitter->getTexture()->getFilename(), "fx/spark.png");

	// Runs: the pre-update already made particles, and they draw through the cached texture.
	system->update(0.1f);
	EXPECT_GT(space->getParticleCount(), 0);
	space->draw(tovan::Color(255, 255, 255, 255), vekta::Vector2(0.0f, 0.0f));
	// One draw call carries all the emitter's particles.
	EXPECT_EQ(this->system->draws.size(), 1u);
}

TEST_F(LoaderTest, DefaultsAndGeneratedNames)
{
	// No name attribute, a root element other than ps, a disabled second space and a root
	// affector, to show what the loader fills in by itself.
	this->writeFile("particles/fire.xml",
		"<system><Space><Emitter/></Space><Space enabled='0'/><Affector type='Rotator'/></system>");
	std::unique_ptr<System> system = load("particles/fire.xml");
	// The file name up to its first dot.
	EXPECT_EQ(system->getName(), "particles/fire");
	ASSERT_EQ(system->getSpaces().size(), 2u);
	// Generated names start with the element's name and differ between elements of one kind.
	EXPECT_EQ(system->getSpaces()[0]->getName().substr(0, 5), "Space");
	EXPECT_NE(system->getSpaces()[0]->getName(), system->getSpaces()[1]->getName());
	EXPECT_FALSE(system->getSpaces()[1]->isEnabled());
	EXPECT_EQ(system->getSpaces()[0]->getUp(), vekta::Vector3(0.0f, 1.0f, 0.0f));
	tovanparticle::Emitter* emitter = system->getEmitters()[0];
	EXPECT_EQ(emitter->getName().substr(0, 7), "Emitter");
	EXPECT_EQ(emitter->getTexture(), nullptr);
	// With no attributes the emitter keeps these values: limit 10, duration -1, loops -1 and size
	// 1 by 1.
	EXPECT_EQ(emitter->getLimit(), 10);
	EXPECT_EQ(emitter->getDuration(), -1.0f);
	EXPECT_EQ(emitter->getLoops(), -1);
	EXPECT_EQ(emitter->getMinSize(), vekta::Vector2(1.0f, 1.0f));
	// A root affector belongs to the system and acts on no space.
	EXPECT_EQ(system->getAffectors().size(), 1u);
	EXPECT_EQ(system->getAffectors()[0]->getName().substr(0, 8), "Affector");
	EXPECT_TRUE(system->getSpaces()[0]->getAffectors().empty());
}

TEST_F(LoaderTest, AffectorAttributesApplyInNameOrder)
{
	// Captures the library's lines from here on, so only this load's warnings count.
	ParticleLog log;
	this->writeFile("fx/order.xml",
		"<ps><Affector zeta='1' type='Rotator' alpha='2' name='r' beta='3'/></ps>");
	std::unique_ptr<System> system = load("fx/order.xml");
	// The prototype's; its copy repeats them.
	std::vector<std::string> warnings;
	for (const std::string& line : log.lines())
	{
		// Only the first three matches are kept, which are the prototype's warnings.
		if (line.find("Affector property") != std::string::npos && warnings.size() < 3)
		{
			warnings.push_back(line);
		}
	}
	// The file gives zeta, alpha, beta, yet the warnings come alphabetically. Type and name raise
	// no warning, as they are read apart from the other attributes.
	EXPECT_EQ(warnings, (std::vector<std::string>{ "WARNING: Affector property 'alpha' does not exist in 'r'!",
		"WARNING: Affector property 'beta' does not exist in 'r'!", "WARNING: Affector property 'zeta' does not exist in 'r'!" }));
}

TEST_F(LoaderTest, ErrorsNameWhatIsMissing)
{
	// An empty error means the load must succeed. The marker "strToVector3" asks only for some
	// error, whatever its wording.
	const struct { const char* body; const char* error; } cases[] =
	{
		{ "<ps><Affector type='Scaler' timings='0:1 1:0'/></ps>", "" },
		{ "<ps><Affector type='ScalerTimed' timings='0:1 1:0'/></ps>", "[System:379] Affector type 'ScalerTimedTimed does not exist!" },
		{ "<ps><Affector type='Gravity'/></ps>", "[System:379] Affector type 'Gravity does not exist!" },
		// References resolve after the whole file: a later definition is found.
		{ "<ps><Space><Affector reference='late'/></Space><Affector type='Rotator' name='late'/></ps>", "" },
		{ "<ps><Space><Affector reference='nobody'/></Space></ps>", "[System:302] Affector reference 'nobody' does not exist!" },
		{ "<ps><Space><Affector/></Space></ps>", "" },
		{ "<ps><Space><Emitter><Texture reference='spark'/></Emitter></Space></ps>", "[System:314] Texture reference 'spark' does not exist!" },
		// A missing file fails only when an emitter refers to it.
		{ "<ps><Texture filename='missing.png'/></ps>", "" },
		{ "<ps><Space><Emitter><Texture filename='missing.png'/></Emitter></Space></ps>",
			"[System:314] Texture reference 'missing.png' does not exist!" },
		{ "<ps><Space><Emitter position='1,2'/></Space></ps>", "strToVector3" },
	};
	for (const auto& c : cases)
	{
		std::string error = this->loadError(c.body);
		if (std::string(c.error) == "strToVector3")
		{
			EXPECT_NE(error, "") << c.body;
		}
		else
		{
			EXPECT_EQ(error, c.error) << c.body;
		}
	}
	// An unclosed element and an empty file must both raise.
	EXPECT_NE(this->loadError("<ps><Space>"), "");
	EXPECT_NE(this->loadError(""), "");
}

TEST_F(LoaderTest, EmitterTexturesAndWarnings)
{
	ParticleLog log;
	this->writeTexture("fx/other.png", 2, 2);
	// Two textures in one emitter, the later one named and cached. An unknown type value and an
	// unknown attribute only warn.
	this->writeFile("fx/two.xml",
		"<ps><Space><Emitter name='e' type='Cube' colour='red'>"
		"<Texture filename='spark.png'/><Texture filename='other.png' name='other' cached='1'/>"
		"</Emitter></Space></ps>");
	std::unique_ptr<System> system = load("fx/two.xml");
	// Both textures are recorded in the system, the unnamed one too, while the emitter keeps the
	// later one.
	EXPECT_EQ(system->getTextures().size(), 2u);
	EXPECT_EQ(system->getEmitter("e")->getTexture()->getFilename(), "fx/other.png");
	// The unknown 'Cube' leaves the emitter at its Point type.
	EXPECT_EQ(system->getEmitter("e")->getType(), tovanparticle::Emitter::Point);
	EXPECT_TRUE(log.contains("WARNING: Value 'Cube' does not exist for property 'type' in 'e'!"));
	EXPECT_TRUE(log.contains("WARNING: Property 'colour' does not exist in 'e'!"));
}

TEST_F(LoaderTest, PrototypesAreReadOnceAndCopied)
{
	ParticleLog log;
	this->writeFile("fx/fire.xml", std::string(fireFile).replace(std::string(fireFile).find(" timings='ignored'"), 18, ""));
	std::unique_ptr<System> first = load("fx/fire.xml");
	std::unique_ptr<System> second = load("fx/fire.xml");
	// The second load comes from the cache, so the file is read once.
	EXPECT_EQ(log.count("Loading system: fx/fire.xml"), 1);
	// Each copy owns its own spaces and affectors.
	EXPECT_NE(first->getSpaces()[0], second->getSpaces()[0]);
	EXPECT_NE(first->getAffectors()[0], second->getAffectors()[0]);
	// Textures are shared, affectors carry their settings.
	EXPECT_EQ(first->getTextures()["spark"], second->getTextures()["spark"]);
	EXPECT_EQ(second->getAffector("fade")->getProperty("end_color"), "FF000000");
	// Inside a copy, the space's referenced affector is that copy's own 'fade', not the
	// prototype's.
	EXPECT_EQ(second->getSpaces()[0]->getAffectors()[0], second->getAffector("fade"));
	EXPECT_EQ(second->getEmitter("base")->getLimit(), 50);
	// Copies run apart.
	first->update(0.5f);
	EXPECT_GT(first->getSpaces()[0]->getParticles().size(), 0u);
	// Updating the first copy leaves the second without particles.
	EXPECT_EQ(second->getSpaces()[0]->getParticles().size(), 0u);
	// A copy of a copy, as the GUI objects make.
	std::unique_ptr<System> third(new System(*second));
	// A copy made with the copy constructor shares the texture too.
	EXPECT_EQ(third->getEmitter("base")->getTexture(), second->getEmitter("base")->getTexture());

	// After clearing, the file is read again; the copies held stay valid.
	tovanparticle::clearCache();
	std::unique_ptr<System> fourth = load("fx/fire.xml");
	// The file is read a second time, yet the first copy still updates and draws through its
	// texture below.
	EXPECT_EQ(log.count("Loading system: fx/fire.xml"), 2);
	first->update(0.1f);
	first->getSpaces()[0]->draw(tovan::Color(255, 255, 255, 255), vekta::Vector2(0.0f, 0.0f));
	EXPECT_EQ(this->system->draws.size(), 1u);

	// The cache key is the system name when one is given.
	this->writeFile("fx/other.xml", "<ps name='other'/>");
	std::unique_ptr<System> byName = load("fx/fire.xml", "shared");
	std::unique_ptr<System> sameName = load("fx/other.xml", "shared");
	// other.xml asked under the name "shared" gets a copy of the fire.xml prototype already cached
	// under that name, so the name and file name are fire's.
	EXPECT_EQ(sameName->getName(), "fire");
	EXPECT_EQ(sameName->getFilename(), "fx/fire.xml");
}

TEST_F(LoaderTest, FailedLoadLeavesNoPrototype)
{
	ParticleLog log;
	this->writeFile("fx/broken.xml", "<ps><Space><Affector reference='nobody'/></Space></ps>");
	// Two attempts, and each reads the file anew: a load that raised kept nothing in the cache.
	for (int attempt = 0; attempt < 2; ++attempt)
	{
		EXPECT_THROW(load("fx/broken.xml"), quarn::exception);
	}
	EXPECT_EQ(log.count("Loading system: fx/broken.xml"), 2);
	EXPECT_FALSE(log.contains("Already loaded"));
	EXPECT_TRUE(tovanparticle::systemCache.empty());
	// Mended, the file loads.
	this->writeFile("fx/broken.xml", "<ps><Affector type='Rotator' name='nobody'/><Space><Affector reference='nobody'/></Space></ps>");
	EXPECT_NO_THROW(load("fx/broken.xml"));
}

TEST_F(LoaderTest, LibraryFront)
{
	// init registers twelve affector factories.
	EXPECT_EQ(tovanparticle::affectorFactories.size(), 12u);
	try
	{
		// Registering a name already present raises even when the factory is null.
		tovanparticle::registerAffectorFactory("Rotator", nullptr);
		FAIL();
	}
	catch (quarn::exception& e)
	{
		EXPECT_EQ(e.getMessage(), "[tovanparticle:81] Affector Factory 'Rotator' already exists!");
	}
	// One record per file, whatever the cached flag says.
	tovanparticle::Texture* texture = tovanparticle::loadTexture("fx/spark.png", false);
	ASSERT_NE(texture, nullptr);
	EXPECT_TRUE(texture->cached);
	EXPECT_EQ(tovanparticle::loadTexture("fx/spark.png", true), texture);
	// A file that does not exist gives null rather than raising.
	EXPECT_EQ(tovanparticle::loadTexture("fx/none.png", true), nullptr);

	ParticleLog log;
	// A system built by hand with an empty name gets a generated one starting with "System".
	System system("fx/spark.png", "");
	EXPECT_EQ(system.getName().substr(0, 6), "System");
	EXPECT_TRUE(system.addTexture(texture, "a"));
	// addTexture refuses a texture already added under another name, and refuses null.
	EXPECT_FALSE(system.addTexture(texture, "b"));
	EXPECT_FALSE(system.addTexture(nullptr, "a"));
	System empty("", "");
	// A system with an empty file name logs "Already loaded: " when asked to load.
	empty.load();
	EXPECT_TRUE(log.contains("Already loaded: "));
}

TEST_F(LoaderTest, CopiesOutliveTheLibrary)
{
	// The engine stops the particle library before the GUI library deletes the objects
	// holding systems: a copy must not reach into the freed cache.
	this->writeFile("fx/fire.xml", std::string(fireFile).replace(std::string(fireFile).find(" timings='ignored'"), 18, ""));
	std::unique_ptr<System> system = load("fx/fire.xml");
	// Stops the library before the copy is deleted, in the engine's order. init runs again
	// afterwards because TearDown calls destroy.
	tovanparticle::destroy();
	system.reset();
	tovanparticle::init();
}
