/*
 * Checks the session's helper functions over a fresh session fixture: time-ago wording, folder
 * cutting, the cached user folder, texture extensions with scales, collecting textures and objects
 * from an object tree, collecting particle textures, and exception reporting. Each test drives one
 * helper with hand-built inputs and compares exact results. Tests that touch global lists or flags
 * put them back at their end so later tests start from the same state.
 */
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>
#include <tovanui/CompositeImage.h>
#include <tovanui/Image.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Texture.h>
#include <tovan/tovanMain.h>
#include <tovanparticle/System.h>
#include <tovanparticle/Texture.h>
#include <tovanuiparticle/Base.h>
#include <tovanui/tovanuiMain.h>

#include "LogCapture.h"
#include "MemoryTexture.h"
#include "session_support.h"

using UtilitiesTest = SessionTest;

TEST_F(UtilitiesTest, TimeAgoTexts)
{
	// Each bound is paired with the second before it: 59.9 is still "Just now" and 60 is "a minute
	// ago", 299 stays "a few minutes ago" and 300 gives "5 minutes ago". A huge age caps the day
	// count at the largest int, and a negative age reads as "Just now".
	const std::pair<float, const char*> cases[] = {
		{ 0.0f, "Just now" }, { 59.9f, "Just now" }, { 60.0f, "a minute ago" }, { 119.0f, "a minute ago" }, { 120.0f, "a few minutes ago" },
		{ 299.0f, "a few minutes ago" }, { 300.0f, "5 minutes ago" }, { 3599.0f, "59 minutes ago" }, { 3600.0f, "an hour ago" },
		{ 7200.0f, "2 hours ago" }, { 86399.0f, "23 hours ago" }, { 86400.0f, "a day ago" }, { 100000.0f, "a day ago" },
		{ 172800.0f, "2 days ago" }, { 1e30f, "2147483647 days ago" }, { -5.0f, "Just now" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(Session::formatTimeAgo(c.first), c.second) << c.first;
	}
}

TEST_F(UtilitiesTest, FolderOfPath)
{
	// The "a\\b/c\\d" case expects "a\\b": a forward slash is cut at before any backslash after
	// it. No separator, a leading slash only, or an empty path all give "".
	const std::pair<const char*, const char*> cases[] = {
		{ "data/chapters/intro/intro.datadef", "data/chapters/intro" }, { "intro.datadef", "" }, { "a\\b\\c.x", "a\\b" },
		{ "a\\b/c\\d", "a\\b" }, { "/top", "" }, { "", "" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(Session::getFolderOfPath(c.first), c.second) << c.first;
	}
}

TEST_F(UtilitiesTest, UserFolderIsTakenOnceFromTheConfiguration)
{
	Session::cfg["title"] = "Test";
	EXPECT_EQ(Session::getUserFolder(), this->userFolder());
	EXPECT_TRUE(qdir::exists(this->userFolder(), true));
	// The title is changed after the first call, yet the same folder comes back, so the folder is
	// taken only on the first call.
	Session::cfg["title"] = "Else";
	EXPECT_EQ(Session::getUserFolder(), this->userFolder());
}

TEST_F(UtilitiesTest, TextureExtensionsWithScales)
{
	qarray<qstr> old = tovan::textureExtensions;
	// An entry is "name" or "name:scale": no scale gives 1, and a scale that is not a number
	// ("abc") gives 0. The extension list keeps the bare names.
	Session::setTextureExtensions("jpt:0.5,png,dds:abc");
	EXPECT_EQ(tovan::textureExtensions, (qarray<qstr>{ "jpt", "png", "dds" }));
	EXPECT_FLOAT_EQ(tovanui::findTextureExtensionScale("a.jpt"), 0.5f);
	EXPECT_FLOAT_EQ(tovanui::findTextureExtensionScale("a.png"), 1.0f);
	EXPECT_FLOAT_EQ(tovanui::findTextureExtensionScale("a.dds"), 0.0f);
	// Both global lists are restored so later tests see the extensions unchanged.
	tovan::textureExtensions = old;
	tovanui::setTextureExtensionScales({}, {});
}

TEST_F(UtilitiesTest, TreeCollectors)
{
	std::unique_ptr<tovanui::Texture> first(new tovanui::Texture("first", new kelmtest::MemoryTexture(false), false));
	std::unique_ptr<tovanui::Texture> second(new tovanui::Texture("second", new kelmtest::MemoryTexture(false), false));
	std::unique_ptr<tovanui::Texture> linked(new tovanui::Texture("linked", new kelmtest::MemoryTexture(false), false));
	// The linked texture is reached only through this link, never through an image.
	second->addLink(linked.get());
	tovanui::Image firstImage(first.get(), "a", vekta::Rectangle(0, 0, 1, 1));
	tovanui::Image secondImage(second.get(), "b", vekta::Rectangle(0, 0, 1, 1));
	tovanui::CompositeImage composite("c", vekta::Vector2(2, 1));
	composite.addReference(&secondImage, vekta::Rectangle(0, 0, 1, 1));
	composite.addReference(&firstImage, vekta::Rectangle(1, 0, 1, 1));

	tovanui::ImageBox* root = new tovanui::ImageBox("root");
	tovanui::ImageBox* child = new tovanui::ImageBox("child");
	tovanui::ImageBox* grandchild = new tovanui::ImageBox("grandchild");
	tovanui::Object* plain = new tovanui::Object("plain");
	root->setImage(&firstImage);
	child->setImage(&composite);
	root->addChild(child);
	root->addChild(plain);
	child->addChild(grandchild);

	qarray<tovanui::Texture*> textures;
	Session::collectTextures(root, textures);
	// The root's image gives first, the composite's first reference gives second and then linked
	// after it, and its second reference gives first again, which is not repeated.
	EXPECT_EQ(textures, (qarray<tovanui::Texture*>{ first.get(), second.get(), linked.get() }));

	qarray<tovanui::ImageBox*> boxes;
	Session::collectObjectsOfType(root, boxes);
	// The plain object is skipped but its place in the walk does not change the order.
	EXPECT_EQ(boxes, (qarray<tovanui::ImageBox*>{ root, child, grandchild })) << "depth first, parents before children";
	for (tovanui::Object* object : { (tovanui::Object*)grandchild, (tovanui::Object*)child, plain, (tovanui::Object*)root })
	{
		delete object;
	}
}

namespace
{
	// A particle object showing a system built in the test instead of one read from a file.
	class ShownSystem : public tovanuiparticle::Base
	{
	public:
		// The base is built by name alone; the system is set afterwards.
		ShownSystem(const qstr& name, tovanparticle::System* system) : tovanuiparticle::Base(name) { this->system = system; }
	};
}

TEST_F(UtilitiesTest, ParticleTexturesOnceEachFromEveryParticleObjectBelow)
{
	// The shared record stands for the library's cache: both systems use it, neither deletes it.
	std::unique_ptr<tovanparticle::Texture> shared(new tovanparticle::Texture(new kelmtest::MemoryTexture(false), "shared.png", true));
	tovanparticle::Texture* own = new tovanparticle::Texture(new kelmtest::MemoryTexture(false), "own.png", false);
	tovanparticle::System* first = new tovanparticle::System("a.particle", "a");
	tovanparticle::System* second = new tovanparticle::System("b.particle", "b");
	ASSERT_TRUE(first->addTexture(shared.get(), "shared"));
	ASSERT_TRUE(second->addTexture(own, "own"));
	// Shared is added to both systems, and twice in total, so the collector must drop repeats.
	ASSERT_TRUE(second->addTexture(shared.get(), "again"));

	tovanui::Object* root = new tovanui::Object("root");
	tovanui::Object* plain = new tovanui::Object("plain");
	ShownSystem* top = new ShownSystem("top", first);
	ShownSystem* nested = new ShownSystem("nested", second);
	ShownSystem* empty = new ShownSystem("empty", nullptr);
	root->addChild(top);
	root->addChild(plain);
	plain->addChild(nested);
	plain->addChild(empty);

	qarray<tovan::Texture*> textures;
	Session::collectParticleTextures(root, textures);
	// The walk reaches top before nested, so shared comes first and own second; nested's copy of
	// shared is skipped.
	ASSERT_EQ(textures.size(), 2u);
	EXPECT_EQ(textures[0], shared->texture);
	EXPECT_EQ(textures[1], own->texture);
	// The list is appended to, not cleared, and nested's textures are all present already.
	Session::collectParticleTextures(nested, textures);
	EXPECT_EQ(textures.size(), 2u) << "a texture already listed is not added again";
	qarray<tovan::Texture*> none;
	// A null root and an object with no system both add nothing.
	Session::collectParticleTextures(nullptr, none);
	Session::collectParticleTextures(empty, none);
	EXPECT_TRUE(none.empty());

	for (tovanui::Object* object : { (tovanui::Object*)empty, (tovanui::Object*)nested, plain, (tovanui::Object*)top, root })
	{
		delete object;
	}
}

TEST_F(UtilitiesTest, OnlyTheFirstFatalErrorShowsABox)
{
	// With the box already marked as shown, reports are only logged: a library exception with its
	// "[file:line]" prefix, a standard one with its message alone.
	Session::fatalBoxShown = true;
	kelmtest::LogCapture log;
	Session::reportException(quarn::exception("first", "a.cpp", 1));
	Session::reportException(std::runtime_error("second"));
	EXPECT_EQ(log.count("EXCEPTION: [a.cpp:1] first"), 1);
	EXPECT_EQ(log.count("EXCEPTION: second"), 1);
	Session::fatalBoxShown = false;

	// Once the flag is cleared, a report ends the process with exit code 1, so it runs as a death
	// test.
	EXPECT_EXIT(Session::reportException(quarn::exception("boom", "a.cpp", 2)), testing::ExitedWithCode(1), "");
}
