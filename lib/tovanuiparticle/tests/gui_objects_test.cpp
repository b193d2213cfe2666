// The particle GUI objects: loading systems by file name, fitting emitters to the object,
// running and drawing, and the Space and Emitter objects binding by name.

#include <cmath>
#include <memory>

#include "gui_test_support.h"

using tovanuiparticle::Particle;

namespace
{
	const char* const twoEmitters =
		"<ps>"
		" <Texture filename='dot.png' name='dot'/>"
		" <Space name='main'>"
		"  <Emitter name='wide' type='Box' dimensions='100,50,3' emission_rate='100' limit='100' life='10'><Texture reference='dot'/></Emitter>"
		"  <Emitter name='square' type='Box' dimensions='50,50,3' direction='10,0,0'><Texture reference='dot'/></Emitter>"
		" </Space>"
		" <Space name='other'/>"
		"</ps>";
}

class GuiObjectsTest : public ParticleGuiTest
{
protected:
	void SetUp() override
	{
		ParticleGuiTest::SetUp();
		this->writeTexture("data/ui/particles/dot.png", 4, 4);
		this->writeTexture("data/ui/fx/dot.png", 4, 4);
		this->writeFile("data/ui/particles/fire.xml", twoEmitters);
		this->writeFile("data/ui/fx/fire.xml", twoEmitters);
	}
};

TEST_F(GuiObjectsTest, ParticleObjectLoadsFromTheDatasetFolder)
{
	particletest::ParticleLog log;
	this->loadDataset(
		"<Object type='tovanuiparticle.Particle' name='a' rect='10,10,200,100' filename='fire.xml'/>"
		"<Object type='tovanuiparticle.Particle' name='b' rect='10,10,0,0' filepath='fx/fire.xml' always_enabled='1'/>");
	Particle* a = this->object<Particle>("a");
	Particle* b = this->object<Particle>("b");
	ASSERT_NE(a->getSystem(), nullptr);
	EXPECT_EQ(a->getSystem()->getFilename(), "data/ui/particles/fire.xml");
	ASSERT_NE(b->getSystem(), nullptr);
	EXPECT_EQ(b->getSystem()->getFilename(), "data/ui/fx/fire.xml");
	EXPECT_EQ(b->getProperty("always_enabled"), "1");
	EXPECT_EQ(b->getProperty("filename"), "");
	EXPECT_EQ(a->getClassName(), "tovanuiparticle.Particle");

	// The first emitter gets the object's size, the second keeps its proportion; z stays.
	EXPECT_EQ(a->getSystem()->getEmitter("wide")->getDimensions(), vekta::Vector3(200.0f, 100.0f, 3.0f));
	EXPECT_EQ(a->getSystem()->getEmitter("square")->getDimensions(), vekta::Vector3(100.0f, 100.0f, 3.0f));
	// A size of zero leaves them alone.
	EXPECT_EQ(b->getSystem()->getEmitter("wide")->getDimensions(), vekta::Vector3(100.0f, 50.0f, 3.0f));

	// Another name keeps the loaded system until the name is emptied.
	tovanparticle::System* old = a->getSystem();
	a->setProperty("filename", "other.xml");
	EXPECT_EQ(a->getSystem(), old);
	a->setProperty("filename", "");
	EXPECT_EQ(a->getSystem(), nullptr);
	a->setProperty("filepath", "fx/fire.xml");
	ASSERT_NE(a->getSystem(), nullptr);
	EXPECT_EQ(a->getSystem()->getFilename(), "data/ui/fx/fire.xml");
	// A missing file raises what the particle library raises.
	a->setProperty("filename", "");
	EXPECT_THROW(a->setProperty("filename", "missing.xml"), quarn::exception);
	EXPECT_EQ(a->getSystem(), nullptr);
}

TEST_F(GuiObjectsTest, ParticleObjectRunsAndDraws)
{
	this->loadDataset(
		"<Object type='Container' name='holder' rect='0,0,400,300' center='0,0'>"
		" <Object type='tovanuiparticle.Particle' name='p' rect='100,50,200,100' filename='fire.xml' red='128' alpha='128'/>"
		"</Object>");
	Particle* p = this->object<Particle>("p");
	tovanparticle::Space* main = p->getSystem()->getSpace("main");
	p->update(0.05f);
	EXPECT_EQ(main->getParticles().size(), 5u);

	// Drawn at the centre of the draw rectangle, tinted by the object's colour.
	this->dataset->getObject("root")->drawTree();
	ASSERT_EQ(this->system->draws.size(), 1u);
	EXPECT_EQ(this->system->draws[0].vertices.size(), 30u);
	EXPECT_EQ(this->system->draws[0].vertices[0].color, tovan::Color(128, 255, 255, 128).toUInt());

	// A disabled parent stops the system; an invisible one hides it.
	tovanui::Object* holder = this->dataset->getObject("holder");
	holder->setEnabled(false);
	p->update(0.05f);
	EXPECT_EQ(main->getParticles().size(), 5u);
	EXPECT_FALSE(p->getSystem()->isEnabled());
	holder->setEnabled(true);
	p->update(0.05f);
	EXPECT_EQ(main->getParticles().size(), 10u);

	// Reset empties the spaces; a clone carries its own copy.
	std::unique_ptr<Particle> copy(p->clone());
	p->resetSystem();
	EXPECT_TRUE(main->getParticles().empty());
	ASSERT_NE(copy->getSystem(), nullptr);
	EXPECT_NE(copy->getSystem(), p->getSystem());
	EXPECT_EQ(copy->getSystem()->getEmitter("wide")->getDimensions(), vekta::Vector3(200.0f, 100.0f, 3.0f));
}

TEST_F(GuiObjectsTest, SpaceAndEmitterObjectsBindByName)
{
	particletest::ParticleLog log;
	kelmtest::LogCapture guiLog(kelmtest::LogCapture::Options{ "tovanuiparticle", false, false });
	this->loadDataset(
		"<Object type='tovanuiparticle.System' name='sys' rect='0,0,0,0' filename='fire.xml'/>"
		"<Object type='tovanuiparticle.Space' name='space' rect='100,100,200,100' system_object='sys' space='main'>"
		" <Object type='tovanuiparticle.Emitter' name='em' rect='50,20,30,10' space_object='space' emitter='square'/>"
		"</Object>"
		"<Object type='tovanuiparticle.Space' name='wrong' rect='0,0,10,10' system_object='root' space='main'/>"
		"<Object type='tovanuiparticle.Space' name='lost' rect='0,0,10,10' system_object='sys' space='nowhere'/>"
		"<Object type='tovanuiparticle.Emitter' name='stray' rect='0,0,10,10' space_object='space' emitter='nothing'/>");
	tovanui::Object* root = this->dataset->getObject("root");
	for (int i = 0; i < 3; ++i)
	{
		root->update(0.05f);
	}
	auto* space = this->object<tovanuiparticle::Space>("space");
	auto* em = this->object<tovanuiparticle::Emitter>("em");
	auto* sys = this->object<tovanuiparticle::System>("sys");
	ASSERT_NE(space->getSpace(), nullptr);
	EXPECT_EQ(space->getSpace(), sys->getSystem()->getSpace("main"));
	ASSERT_NE(em->getEmitter(), nullptr);
	EXPECT_EQ(em->getEmitter(), sys->getSystem()->getEmitter("square"));
	EXPECT_EQ(sys->getSpaceObjects().size(), 2u);

	// Each wrong reference warns once and empties its names.
	EXPECT_EQ(guiLog.count("WARNING: Space 'wrong': referenced object 'root' not a subclass of System!"), 1);
	EXPECT_EQ(this->dataset->getObject("wrong")->getProperty("space"), "");
	EXPECT_EQ(guiLog.count("WARNING: Space 'lost': cannot find space 'nowhere' in System 'sys'!"), 1);
	EXPECT_EQ(guiLog.count("WARNING: Emitter 'stray': cannot find emitter 'nothing' in Space 'space'!"), 1);
	EXPECT_EQ(this->dataset->getObject("stray")->getProperty("space_object"), "");

	// The emitter sits at the object's centre relative to the Space object's centre, and takes
	// the object's size.
	tovanparticle::Emitter* square = em->getEmitter();
	EXPECT_EQ(square->getPosition(), vekta::Vector3(-35.0f, -25.0f, 0.0f));
	EXPECT_EQ(square->getDimensions(), vekta::Vector3(30.0f, 10.0f, 3.0f));

	// Turned by 90 degrees since binding: the saved direction range turns back by 90.
	em->setAngle(90.0f);
	root->drawTree();
	EXPECT_NEAR(square->getMinDirection().x, 0.0f, 1e-4f);
	EXPECT_NEAR(std::fabs(square->getMinDirection().y), 10.0f, 1e-4f);
	EXPECT_EQ(square->getMinDirection().y, vekta::Vector2(10.0f, 0.0f).rotated(-90.0f).y);
	// Scaled: the size range follows the ratio of the scales.
	em->setScale(vekta::Vector2(2.0f, 3.0f));
	root->drawTree();
	EXPECT_EQ(square->getMinSize(), vekta::Vector2(2.0f, 3.0f));
	// Moved: the emitter follows.
	em->setPosition(60.0f, 20.0f);
	root->drawTree();
	EXPECT_EQ(square->getPosition(), vekta::Vector3(-25.0f, -25.0f, 0.0f));

	// A reset unbinds; the next update binds again from the emitter's current values.
	sys->resetSystem();
	EXPECT_EQ(space->getSpace(), nullptr);
	EXPECT_EQ(em->getEmitter(), nullptr);
	root->update(0.05f);
	EXPECT_EQ(em->getEmitter(), square);
	EXPECT_NEAR(std::fabs(square->getMinDirection().y), 10.0f, 1e-4f);

	// Unloading unbinds too; the objects going away leave no dangling bindings.
	sys->setProperty("filename", "");
	EXPECT_EQ(space->getSpace(), nullptr);
	root->update(0.05f);
	EXPECT_EQ(space->getSpace(), nullptr);
	this->dataset->destroyObjects(sys);
	EXPECT_EQ(space->getSystemObject(), nullptr);
	root->update(0.05f);
	this->dataset->destroyObjects(em);
	EXPECT_TRUE(space->getEmitterObjects().empty());
	root->update(0.05f);
	this->dataset->destroyObjects(space);
	root->update(0.05f);
}

TEST_F(GuiObjectsTest, SpaceObjectRunsAndDrawsItsSpace)
{
	this->loadDataset(
		"<Object type='tovanuiparticle.System' name='sys' rect='0,0,0,0' filename='fire.xml'/>"
		"<Object type='tovanuiparticle.Space' name='space' rect='100,100,200,100' system_object='sys' space='main'/>");
	tovanui::Object* root = this->dataset->getObject("root");
	auto* space = this->object<tovanuiparticle::Space>("space");
	root->update(0.05f);
	ASSERT_NE(space->getSpace(), nullptr);
	EXPECT_EQ(space->getSpace()->getParticles().size(), 5u);
	// Resizing fits the bound space's emitters.
	space->setSize(50.0f, 20.0f);
	EXPECT_EQ(space->getSpace()->getEmitters()[0]->getDimensions(), vekta::Vector3(50.0f, 20.0f, 3.0f));
	root->drawTree();
	EXPECT_EQ(this->system->draws.size(), 1u);
	space->setEnabled(false);
	root->update(0.05f);
	EXPECT_EQ(space->getSpace()->getParticles().size(), 5u);
	space->setAlpha(0);
	this->system->draws.clear();
	root->drawTree();
	EXPECT_TRUE(this->system->draws.empty());
}

TEST_F(GuiObjectsTest, FactoriesRegisteredOnce)
{
	for (const char* name : { "tovanuiparticle.Particle", "tovanuiparticle.Emitter", "tovanuiparticle.Space", "tovanuiparticle.System" })
	{
		std::unique_ptr<tovanui::Object> object(tovanui::createObject(name, "x"));
		ASSERT_NE(object, nullptr) << name;
		EXPECT_EQ(object->getClassName(), name);
	}
	EXPECT_THROW(tovanuiparticle::init(), tovanui::_ObjectFactoryExistsException);
}
