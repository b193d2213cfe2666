// Broken datasets: every kind of bad input gives its error, the failed load leaves nothing
// behind (no object, image, texture or render texture), and a repaired file loads.

#include <functional>

#include "ActionOnLookup.h"
#include "Fifo.h"
#include "LogCapture.h"
#include "dataset_test_support.h"

using namespace tovanui;

namespace
{
	// One fault to provoke: the dataset text to load and a piece the exception message must
	// contain. An empty message matches any error, because std::string::find of an empty string
	// returns 0.
	struct ErrorCase
	{
		// Passed to SCOPED_TRACE so that a failed expectation names its case.
		const char* title;
		// The dataset file's text; "ui/x.gui" below may be included by it.
		std::string xml;
		// Part of the message the load raises with.
		std::string message;
	};

	// Wraps the body in a root that already holds texture "t" and container "early". The
	// duplicate-name cases then collide with these, and dataset("") is the repaired file whose
	// first object, "early", becomes the root.
	std::string dataset(const std::string& body)
	{
		// "t" and "early" come before the body, so any second "t" or "early" in the body is the
		// one that fails to register.
		return "<Dataset><Texture filename='t'/><Object type='Container' name='early'/>" + body + "</Dataset>";
	}

	// Replaces the file with a link to the target in one step.
	void placeLink(const std::string& target, const std::string& path)
	{
		// The link is made beside the target first. The rename then replaces the existing file, so
		// the path is never missing between the two steps.
		std::filesystem::create_symlink(target, path + ".link-new");
		std::filesystem::rename(path + ".link-new", path);
	}
}

class DatasetErrorTest : public DatasetTest
{
protected:
	void SetUp() override
	{
		DatasetTest::SetUp();
		// t.png backs the texture that dataset() always declares. u.png lets a case add a second
		// texture whose only fault is its mode, filter, name or group.
		this->writePng("ui/t.png", 4, 4);
		this->writePng("ui/u.png", 4, 4);
		// With TestAnimator registered, the animator cases fail only on their names, not on an
		// unknown class.
		registerAnimatorFactory("TestAnimator", [](const qstr& name) -> Animator* { return new TestAnimator(name); });
	}
};

TEST_F(DatasetErrorTest, EachFaultRaisesAndLeavesNothingBehind)
{
	// Several cases fail after "t" and "early" are already registered, so the checks below see
	// whether the load undoes them.
	const std::vector<ErrorCase> cases = {
		{ "malformed XML", "<Dataset><Texture filename='t'></Dataset>", "" },
		{ "no root element", "", "" },
		{ "missing required attribute", dataset("<Texture/>"), "filename" },
		{ "rectangle of three numbers", dataset("<Object type='Container' rect='1,2,3'/>"), "" },
		{ "vector of one number", dataset("<CompositeImage name='c' size='1'/>"), "" },
		{ "composite without size", dataset("<CompositeImage name='c' w='1'/>"), "property doesn't exist: h" },
		{ "texture name twice", dataset("<Texture filename='t'/>"), "Object already exists: t in t" },
		{ "unknown load mode", dataset("<Texture filename='u' load_mode='lazy'/>"), "load_mode 'lazy' not supported" },
		{ "unknown filter", dataset("<Texture filename='u' filter='bilinear'/>"), "texture filter 'bilinear' not supported" },
		{ "missing image file", dataset("<Texture filename='absent'/>"), "absent" },
		{ "whole-texture image name taken", dataset("<CompositeImage name='u' size='1,1'/><Texture filename='u'/>"),
			"Texture already exists: u" },
		{ "image name twice", dataset("<Texture filename='u'><Image name='a'/><SkinImage name='a'/></Texture>"), "Image already exists: u/a" },
		{ "composite name twice", dataset("<CompositeImage name='t' size='1,1'/>"), "CompositeImage already exists: t" },
		{ "object name twice", dataset("<Object type='Container' name='early'/>"), "Object already exists: early" },
		{ "animator name twice", dataset("<Object type='Container'><Animator type='TestAnimator' name='m'/><Animator type='TestAnimator' name='m'/></Object>"),
			"Object already exists: m" },
		{ "animator named as an object", dataset("<Object type='Container'><Animator type='TestAnimator' name='early'/></Object>"),
			"Object already exists: early" },
		{ "unknown class", dataset("<Object type='Nope'/>"), "Unknown class detected in XML file: Nope" },
		{ "unknown animator", dataset("<Object type='Container'><Animator type='Nope'/></Object>"), "Unknown class detected in XML file: Nope" },
		{ "image named before it exists", dataset("<CompositeImage name='c' size='1,1'><ImageRef name='later'/></CompositeImage><Texture filename='later'/>"),
			"later" },
		{ "image of an unknown dataset", dataset("<CompositeImage name='c' size='1,1'><ImageRef name='nope.x'/></CompositeImage>"), "nope.x" },
		{ "texture group with a blank", dataset("<Texture filename='u'/><TextureGroup names='t, u'/>"), "' u'" },
		{ "child element without type", dataset("<Object type='Container'><Note/></Object>"), "type" },
		{ "missing include", dataset("<Include path='absent.gui'/>"), "absent.gui" },
		{ "file that includes itself", dataset("<Include path='ui.dts'/>"), "Include cycle: ui/ui.dts -> ui/ui.dts" },
		{ "include through another file", dataset("<Include path='x.gui'/>"), "Include cycle: ui/ui.dts -> ui/x.gui -> ui/ui.dts" },
		{ "include through a pattern", dataset("<Include path='*.dts'/>"), "Include cycle" },
		{ "object include of itself", dataset("<Object type='Container'><Include path='self.gui'/></Object>"),
			"Include cycle: ui/ui.dts -> ui/self.gui -> ui/self.gui" },
		{ "includes nested too deep", dataset("<Include path='deep/0.gui'/>"), "Includes nested deeper than 32 files" },
		// Each file includes the next one twice: shallow, but 2^15 reads without a bound on the total.
		{ "include fan-out", dataset("<Include path='fan/0.gui'/>"), "More than 4096 include expansions in one load at 'ui/fan/" },
		{ "object include fan-out", dataset("<Object type='Container'><Include path='objfan/0.gui'/></Object>"),
			"More than 4096 include expansions in one load at 'ui/objfan/" },
	};
	// x.gui includes ui.dts back, which gives the cycle ui.dts -> x.gui -> ui.dts. self.gui is an
	// object include that names itself.
	this->write("ui/x.gui", "<Part><Include path='ui.dts'/></Part>");
	this->write("ui/self.gui", "<Objects><Object type='Container'><Include path='self.gui'/></Object></Objects>");
	// A chain of 41 files, 0.gui to 40.gui, each including the next, so the nesting passes the
	// 32-file limit long before its end.
	for (int i = 0; i < 40; ++i)
	{
		this->write("ui/deep/" + std::to_string(i) + ".gui", "<Part><Include path='" + std::to_string(i + 1) + ".gui'/></Part>");
	}
	// The chain ends in an existing empty file, so only the depth can stop it, not a missing
	// include.
	this->write("ui/deep/40.gui", "<Part/>");
	// The nesting is at most 16 files (ui.dts plus 0.gui to 14.gui), below the depth limit of 32.
	// Only the count of expansions can stop this load.
	for (int i = 0; i < 14; ++i)
	{
		const std::string next = std::to_string(i + 1) + ".gui";
		this->write("ui/fan/" + std::to_string(i) + ".gui", "<Part><Include path='" + next + "'/><Include path='" + next + "'/></Part>");
		// Object includes name their paths from the dataset's folder.
		this->write("ui/objfan/" + std::to_string(i) + ".gui", "<Objects><Object type='Container'><Include path='objfan/" + next +
			"'/><Include path='objfan/" + next + "'/></Object></Objects>");
	}
	// Empty leaves end both fan-outs, so no file is missing.
	this->write("ui/fan/14.gui", "<Part/>");
	this->write("ui/objfan/14.gui", "<Objects/>");
	// Render textures that exist before the loop. Each failed load must give back every render
	// texture it made, including the one for "t".
	const size_t renderTextures = this->renderSystem->getTextures().size();
	for (const ErrorCase& test : cases)
	{
		SCOPED_TRACE(test.title);
		// Each case overwrites ui.dts and loads it with a new Dataset.
		this->write("ui/ui.dts", test.xml);
		// Kept on the heap so that the same object can be loaded again after the repair and then
		// deleted.
		Dataset* ui = new Dataset("ui/ui.dts");
		// Made before the load so that it counts what the load logs.
		LogListener log;
		try
		{
			ui->load();
			// Reached only if load() returned normally, that is, if the fault went undetected.
			ADD_FAILURE() << "no error";
		}
		catch (quarn::exception& e)
		{
			EXPECT_NE(e.getMessage().find(test.message), std::string::npos) << e.getMessage();
			// The error is logged before it leaves.
			EXPECT_EQ(log.count(e.getMessage()), 1);
		}
		// After the throw every registry is empty and there is no root, although "t" and "early"
		// were registered before the fault in most cases.
		EXPECT_FALSE(ui->isLoaded());
		EXPECT_EQ(ui->getObjects().size(), 0u);
		EXPECT_EQ(ui->getAnimators().size(), 0u);
		EXPECT_EQ(ui->getImages().size(), 0u);
		EXPECT_EQ(ui->getTextures().size(), 0u);
		EXPECT_EQ(ui->getRoot(), nullptr);
		EXPECT_EQ(this->renderSystem->getTextures().size(), renderTextures);
		// Repaired, the same dataset loads.
		this->write("ui/ui.dts", dataset(""));
		// The second load on the same object shows the failure left no half-loaded state.
		// Otherwise it would throw that it is already loaded, or that "early" already exists.
		ui->load();
		EXPECT_TRUE(ui->isLoaded());
		EXPECT_EQ(ui->getRoot(), ui->getObject("early"));
		delete ui;
	}
}

// With setFolderLimit("ui"), a texture, include or texts file is refused when its path, or a link
// on the way to it, leads out of ui. The same datasets load when there is no limit.
TEST_F(DatasetErrorTest, FilesOutsideTheFolderLimitAreRefusedUnread)
{
	// secret.png, outside.gui and other.xml lie beside ui. sub/inside.png and sub/part.gui lie
	// inside it.
	this->writePng("secret.png", 4, 4);
	this->writePng("ui/sub/inside.png", 4, 4);
	this->write("outside.gui", "<Part><Texture filename='ui/t'/></Part>");
	this->write("ui/sub/part.gui", "<Part><Texture filename='inside'/></Part>");
	this->write("other.xml", "<Part><Texture filename='u'/></Part>");
	// Links inside the folder: to files and a folder outside it, and one that stays inside.
	namespace fs = std::filesystem;
	// Two links lead out of ui to files and one to the folder above. alias.png stays inside and
	// must be accepted.
	fs::create_symlink("../secret.png", this->folder + "/ui/linked.png");
	fs::create_symlink("..", this->folder + "/ui/out");
	fs::create_symlink("../other.xml", this->folder + "/ui/inc.gui");
	fs::create_symlink("sub/inside.png", this->folder + "/ui/alias.png");
	// The loader reports the resolved target of a link. Resolving the test folder itself makes the
	// expected text match even if that folder is reached through a link.
	const std::string realFolder = fs::canonical(this->folder).string();
	// An empty refused text means the load must succeed with the limit as well. The messages show
	// paths normalized from the working folder: ui/sub/../../secret becomes 'secret'.
	const struct
	{
		const char* title;
		std::string xml;
		std::string refused;
	} cases[] = {
		{ "texture above", "<Dataset><Texture filename='../secret'/></Dataset>", "Texture file 'secret' lies outside the folder 'ui'" },
		{ "texture far above", "<Dataset><Texture filename='../../../../../../etc/passwd'/></Dataset>",
			"Texture file '../../../../../etc/passwd' lies outside the folder 'ui'" },
		{ "texture by a way round", "<Dataset><Texture filename='sub/../../secret'/></Dataset>", "Texture file 'secret' lies outside" },
		{ "include above", "<Dataset><Include path='../outside.gui'/></Dataset>", "File 'outside.gui' lies outside the folder 'ui'" },
		{ "object include above", "<Dataset><Object type='Container'><Include path='../outside.gui'/></Object></Dataset>",
			"File 'outside.gui' lies outside" },
		{ "inside, through folders", "<Dataset><Include path='sub/part.gui'/><Texture filename='sub/../t'/></Dataset>", "" },
		{ "texture through a link", "<Dataset><Texture filename='linked'/></Dataset>",
			"Texture file 'ui/linked.png' lies outside the folder 'ui' through a link (to '" + realFolder + "/secret.png')" },
		{ "texture in a linked folder", "<Dataset><Texture filename='out/secret'/></Dataset>",
			"Texture file 'ui/out/secret.png' lies outside the folder 'ui' through a link" },
		{ "include through a link", "<Dataset><Include path='inc.gui'/></Dataset>", "File 'ui/inc.gui' lies outside the folder 'ui' through a link" },
		{ "object include through a link", "<Dataset><Object type='Container'><Include path='inc.gui'/></Object></Dataset>",
			"File 'ui/inc.gui' lies outside the folder 'ui' through a link" },
		{ "includes by pattern in a linked folder", "<Dataset><Include path='out/*.gui'/></Dataset>",
			"File 'ui/out/outside.gui' lies outside the folder 'ui' through a link" },
		{ "a link that stays inside", "<Dataset><Texture filename='alias'/></Dataset>", "" },
	};
	// The load's error, with the folder limit or without.
	auto loadError = [](const char* file, const char* limit) -> std::string {
		// A local dataset, destroyed when the lambda returns, loaded or not.
		Dataset ui(file);
		if (limit != nullptr)
		{
			// A null limit leaves the dataset with no folder limit at all.
			ui.setFolderLimit(limit);
		}
		try
		{
			ui.load();
		}
		catch (quarn::exception& e)
		{
			return e.getMessage();
		}
		// An empty string means the load succeeded.
		return "";
	};
	const size_t renderTextures = this->renderSystem->getTextures().size();
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.title);
		this->write("ui/ui.dts", c.xml);
		// Each case is loaded twice, first with the limit and then without it.
		for (bool limited : { true, false })
		{
			std::string error = loadError("ui/ui.dts", limited ? "ui" : nullptr);
			if (limited && !c.refused.empty())
			{
				EXPECT_NE(error.find(c.refused), std::string::npos) << error;
				// Nothing was created before the refusal, so the render texture count is
				// unchanged.
				EXPECT_EQ(this->renderSystem->getTextures().size(), renderTextures) << "nothing was made of it";
			}
			else if (c.refused.find("passwd") == std::string::npos)
			{
				EXPECT_EQ(error, "");
			}
		}
	}

	// The texts, and the whole folder reached through a link as an installed game may be.
	this->write("ui/ui.dts", "<Dataset><Texture filename='alias'/></Dataset>");
	// game is a link to the whole ui folder. Loading game/ui.dts with the limit "game" must
	// succeed, so a link on the limit folder itself does not count as leaving it.
	fs::create_symlink("ui", this->folder + "/game");
	EXPECT_EQ(loadError("ui/ui.dts", "ui"), "");
	EXPECT_EQ(loadError("game/ui.dts", "game"), "");
	// A texts file outside ui, reached through a link in ui/texts. It is refused with the limit
	// and read without it.
	this->write("secret.txt", "key\n{\nsecret\n}\n");
	fs::create_directories(this->folder + "/ui/texts");
	fs::create_symlink("../../secret.txt", this->folder + "/ui/texts/a.txt");
	EXPECT_NE(loadError("ui/ui.dts", "ui").find("Texts file 'ui/texts/a.txt' lies outside the folder 'ui' through a link"), std::string::npos);
	EXPECT_EQ(loadError("ui/ui.dts", nullptr), "");
}

// The "de" copy of the texture is a link out of ui. With the limit, the loader logs the refusal
// and falls back to the unlocalized file.
TEST_F(DatasetErrorTest, ALocalizedTextureLinkedOutOfTheFolderIsNotRead)
{
	this->writePng("secret.png", 8, 8);
	this->writePng("ui/menu/bg.png", 4, 4);
	std::filesystem::create_directories(this->folder + "/ui/menu/de");
	std::filesystem::create_symlink("../../../secret.png", this->folder + "/ui/menu/de/bg.png");
	this->write("ui/ui.dts", "<Dataset><Texture filename='menu/bg' load_mode='immediate'/></Dataset>");
	// Captures the log across every load below, for the check at the end.
	kelmtest::LogCapture log;
	// Each language, including "de" again after switching away, must give the unlocalized file.
	for (const char* language : { "de", "", "de" })
	{
		SCOPED_TRACE(language);
		setLocalization(language);
		Dataset ui("ui/ui.dts");
		ui.setFolderLimit("ui");
		ui.load();
		EXPECT_EQ(ui.getTexture("bg")->getFilename(), "ui/menu/bg.png");
	}
	// Switched to while the dataset is loaded, too.
	Dataset ui("ui/ui.dts");
	ui.setFolderLimit("ui");
	setLocalization("");
	ui.load();
	// Switching the language while loaded makes the texture resolve its file again, and the link
	// must be refused then too.
	setLocalization("de");
	EXPECT_EQ(ui.getTexture("bg")->getFilename(), "ui/menu/bg.png");
	EXPECT_TRUE(log.contains("Localized texture file 'ui/menu/de/bg.png' lies outside the folder 'ui' through a link"));
	// The localization is global, so it is reset before the next test.
	setLocalization("");
}

TEST_F(DatasetErrorTest, APictureSwappedAfterTheLoadIsNotReadFromOutsideOrWaitedOn)
{
	// An image read when first drawn is checked by its name at the load and opened long
	// after: the swap comes in between.
	this->writePng("secret.png", 8, 8);
	// on_demand leaves the file unread at load, so the swap can happen after the name was checked.
	this->write("ui/ui.dts", "<Dataset><Texture filename='t' load_mode='on_demand'/></Dataset>");
	const std::string picture = this->folder + "/ui/t.png";
	// Resolved so that it matches the link target the refusal reports.
	const std::string realFolder = std::filesystem::canonical(this->folder).string();
	const struct
	{
		const char* title;
		std::function<void()> swap;
		std::string reason;
	} cases[] = {
		{ "a link out of the folder", [&]() { placeLink("../secret.png", picture); },
			"lies outside the folder 'ui' through a link (to '" + realFolder + "/secret.png')" },
		{ "a FIFO", [&]() { ASSERT_TRUE(kelmtest::placeFifo(picture)); }, "a FIFO, not a regular file" },
	};
	// The link case expects the resolved target in its message. The FIFO case expects the file
	// type in its message.
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.title);
		// The previous case left a link or a FIFO at this path, so a plain PNG is written there
		// again.
		std::filesystem::remove(picture);
		this->writePng("ui/t.png", 4, 4);
		Dataset ui("ui/ui.dts");
		ui.setFolderLimit("ui");
		ui.load();
		tovan::Texture* texture = ui.getTexture("t")->getRenderTexture();
		// Confirms the on_demand load did not read the picture before the swap.
		ASSERT_FALSE(texture->isLoaded());
		c.swap();
		kelmtest::LogCapture log;
		// Starts true so that EXPECT_FALSE proves load() ran and returned false.
		bool loaded = true;
		// Opening a FIFO for reading blocks until a writer opens it, so the refusal must come from
		// the file's type, not from an attempt to read it.
		EXPECT_TRUE(kelmtest::endsWithoutWaiting(picture, [&]() { loaded = texture->load(); }));
		EXPECT_FALSE(loaded);
		EXPECT_TRUE(log.contains("ui/t.png' refused: " + c.reason));
	}
}

TEST_F(DatasetErrorTest, AnIncludeSwappedJustBeforeItsOpenIsRefused)
{
	// The object "secret" must never reach the dataset, whatever the swap does.
	this->write("other.xml", "<Part><Object type='Container' name='secret'/></Part>");
	const std::string include = this->folder + "/ui/x.gui";
	const std::string realFolder = std::filesystem::canonical(this->folder).string();
	const struct
	{
		const char* title;
		const char* xml;
		std::function<void()> swap;
		std::string reason;
	} cases[] = {
		{ "include, for a link", "<Dataset><Include path='X.gui'/></Dataset>", [&]() { placeLink("../other.xml", include); },
			"lies outside the folder 'ui' through a link (to '" + realFolder + "/other.xml')" },
		{ "object include, for a link", "<Dataset><Object type='Container'><Include path='X.gui'/></Object></Dataset>",
			[&]() { placeLink("../other.xml", include); }, "lies outside the folder 'ui' through a link" },
		{ "include, for a FIFO", "<Dataset><Include path='X.gui'/></Dataset>", [&]() { kelmtest::placeFifo(include); },
			"a FIFO, not a regular file" },
		{ "object include, for a FIFO", "<Dataset><Object type='Container'><Include path='X.gui'/></Object></Dataset>",
			[&]() { kelmtest::placeFifo(include); }, "a FIFO, not a regular file" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.title);
		// Each case starts from a regular x.gui, since the previous case left a link or a FIFO
		// there.
		std::filesystem::remove(include);
		this->write("ui/x.gui", "<Part><Object type='Container' name='inside'/></Part>");
		this->write("ui/ui.dts", c.xml);
		// The name in another letter case is looked up for the folder limit's check, for the
		// existence check and for the open: the swap comes right before the open.
		kelmtest::ActionOnLookup swap(3, c.swap);
		Dataset ui("ui/ui.dts");
		ui.setFolderLimit("ui");
		std::string error;
		EXPECT_TRUE(kelmtest::endsWithoutWaiting(include, [&]() {
			try
			{
				ui.load();
			}
			catch (const quarn::exception& e)
			{
				error = e.getMessage();
			}
		}));
		// At least three lookups show that the swap action was reached before the open.
		EXPECT_GE(swap.lookups(), 3);
		EXPECT_NE(error.find("ui/x.gui' refused: " + c.reason), std::string::npos) << error;
		// The refused include contributed nothing, so the swapped-in file's object is absent.
		EXPECT_FALSE(ui.getObjects().hasKey("secret"));
	}
}

// destroyObjects on the root must also clear the dataset's pointer to it. The update afterwards
// would otherwise walk a freed root.
TEST_F(DatasetErrorTest, DestroyingTheRootClearsIt)
{
	this->write("ui/ui.dts", dataset(""));
	Dataset ui("ui/ui.dts");
	ui.load();
	ui.destroyObjects(ui.getRoot());
	EXPECT_EQ(ui.getRoot(), nullptr);
	ui.update(0.1f);
}
