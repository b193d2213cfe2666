/*
 * Tests the module-level GUI functions: the defaults that start sets and a restart restores, and
 * the object and animator factory registries with their duplicate and deprecated-name handling. It
 * also covers the dataset registry keyed by name, the per-frame update and event fan-out to
 * datasets, localization changes, and mapping window points into GUI coordinates. Datasets
 * register themselves when constructed and leave the registry when deleted. RecordingDataset
 * appends "name:call" entries to a shared journal, so the order in which datasets are visited can
 * be checked.
 */
#include <gtest/gtest.h>
#include <tovanui/tovanui.h>

#include "support.h"

using namespace tovanui;

namespace
{
	// Always builds a plain Object, so a created object's class name shows which factory answered.
	Object* makeSpecial(const qstr& name) { return new Object(name); }
	// Animator factory backed by the support's TestAnimator; it stands in for animator classes
	// that may not be registered.
	Animator* makeAnimator(const qstr& name) { return new TestAnimator(name); }

	// A dataset that writes what the front calls on it.
	class RecordingDataset : public Dataset
	{
	public:
		// An empty file path with an explicit name registers the dataset under that name, like the
		// plain Datasets made with "" elsewhere in these tests.
		RecordingDataset(const qstr& name, std::vector<std::string>* journal) : Dataset("", name), journal(journal) { }

		void notifyEvent(const qstr& type, EventArgs* args) override
		{
			// Records the call before passing it on, so the journal shows the order in which the
			// front visits datasets, e.g. "a:SceneChanged".
			this->journal->push_back(this->name + ":" + type);
			Dataset::notifyEvent(type, args);
		}
		void update(float timeDelta) override
		{
			// qstr of a float prints six decimals, so 0.5 is recorded as "a:update 0.500000".
			this->journal->push_back(this->name + ":update " + qstr(timeDelta));
			Dataset::update(timeDelta);
		}
		// Sets the base class's loaded flag without reading a file; setLocalization notifies only
		// datasets with this flag set.
		void markLoaded() { this->loaded = true; }

		std::vector<std::string>* journal;
	};
}

TEST_F(GuiTest, StartSetsTheDefaults)
{
	EXPECT_TRUE(isLimitCursorToViewport());
	EXPECT_TRUE(isHoverEffectEnabled());
	EXPECT_FALSE(isDebugMode());
	EXPECT_EQ(getDefaultTextsPath(), "texts");
	EXPECT_EQ(getLocalization(), "");
	EXPECT_EQ(getDefaultLocalization(), "");
	EXPECT_FLOAT_EQ(getTextureIdleUnloadTime(), 0.0f);
	EXPECT_FALSE(isDefaultManagedTextures());
	EXPECT_EQ(getDefaultTextureLoadMode(), tovan::Texture::IMMEDIATE);
	EXPECT_EQ(getViewport().getSize(), vekta::Vector2(1024.0f, 768.0f));
	// The allowed key and button lists are module state as well and must come back after a
	// restart.
	EXPECT_EQ(ButtonBase::getAllowedKeys(), qarray<tovan::Key>({ 1 }));
	EXPECT_EQ(ButtonBase::getAllowedButtons(), qarray<int>({ 11 }));

	// A restart after changes brings every default back.
	setDebugMode(true);
	setLimitCursorToViewport(false);
	setDefaultTextureLoadMode(tovan::Texture::ON_DEMAND);
	ButtonBase::setAllowedKeys({ 2 });
	// destroy followed by init is a full restart, and every value changed above must revert.
	destroy();
	init();
	EXPECT_FALSE(isDebugMode());
	EXPECT_TRUE(isLimitCursorToViewport());
	EXPECT_EQ(getDefaultTextureLoadMode(), tovan::Texture::IMMEDIATE);
	EXPECT_EQ(ButtonBase::getAllowedKeys(), qarray<tovan::Key>({ 1 }));
}

TEST_F(GuiTest, ObjectFactoriesRegisterOnceAndCanBeReplaced)
{
	try
	{
		registerObjectFactory("Label", &makeSpecial);
		FAIL();
	}
	catch (const _ObjectFactoryExistsException& e)
	{
		EXPECT_EQ(e.getMessage(), "[tovanui:290] Object factory named 'Label' already exists");
	}
	// The rejected duplicate adds nothing, and the registry keeps all 30 entries.
	EXPECT_EQ(objectFactories.size(), 30u);
	unregisterObjectFactory("Label");
	// Replacing a factory needs unregistering first; registering the name again straight away
	// would throw as above.
	registerObjectFactory("Label", &makeSpecial);
	Object* object = createObject("Label", "title");
	EXPECT_EQ(object->getClassName(), "Object");
	EXPECT_EQ(object->getName(), "title");
	delete object;
	try
	{
		unregisterObjectFactory("Nope");
		FAIL();
	}
	catch (const _ObjectFactoryNotExistsException& e)
	{
		EXPECT_EQ(e.getMessage(), "[tovanui:308] Object factory named 'Nope' doesn't exists");
	}
	// An unknown type name gives nullptr instead of throwing, unlike unregistering an unknown
	// name.
	EXPECT_EQ(createObject("Nope", "x"), nullptr);
	// Dotted names are fine keys: engines register their own classes so.
	registerObjectFactory("kelm.Special", &makeSpecial);
	delete createObject("kelm.Special", "s");
}

TEST_F(GuiTest, AnimatorFactoriesAndDeprecatedTypeNames)
{
	LogListener log;
	EXPECT_EQ(createAnimator("Nope", "a"), nullptr);
	// TileScrollerX arrives with the animator classes; stand one in here when it has not.
	if (!animatorFactories.hasKey("TileScrollerX"))
	{
		registerAnimatorFactory("TileScrollerX", &makeAnimator);
	}
	EXPECT_THROW(registerAnimatorFactory("TileScrollerX", &makeAnimator), _AnimatorFactoryExistsException);
	// The deprecated name TiledScrollerX is redirected to TileScrollerX, and one warning is
	// written.
	Animator* animator = createAnimator("TiledScrollerX", "scroll");
	ASSERT_NE(animator, nullptr);
	EXPECT_EQ(animator->getName(), "scroll");
	delete animator;
	EXPECT_EQ(log.count("WARNING: 'TiledScrollerX' is deprecated. Use 'TileScrollerX' instead."), 1);
	// TileScrollerY is not registered here: the warning is still written, and nothing made.
	if (!animatorFactories.hasKey("TileScrollerY"))
	{
		EXPECT_EQ(createAnimator("TiledScrollerY", "s"), nullptr);
		EXPECT_EQ(log.count("WARNING: 'TiledScrollerY' is deprecated. Use 'TileScrollerY' instead."), 1);
	}
	// A factory under the old name itself is used without a warning.
	registerAnimatorFactory("TiledScrollerX", &makeAnimator);
	delete createAnimator("TiledScrollerX", "direct");
	// The factory registered under the old name writes no warning, so the single one from the
	// redirect is still the only match.
	EXPECT_EQ(log.count("WARNING: 'TiledScrollerX' is deprecated."), 1);
}

TEST_F(GuiTest, DatasetRegistry)
{
	// The name comes from the file stem and the directory from the path: "data/ui/ui.dts" gives
	// "ui" and "data/ui".
	Dataset* ui = new Dataset("data/ui/ui.dts");
	EXPECT_EQ(ui->getName(), "ui");
	EXPECT_EQ(ui->getFileDirectory(), "data/ui");
	EXPECT_EQ(getDatasetByName("ui"), ui);
	try
	{
		// Same stem in another directory: the constructor throws, and the name stays bound to the
		// first dataset.
		Dataset second("other/ui.dts");
		FAIL();
	}
	catch (const _GenericException& e)
	{
		EXPECT_EQ(e.getMessage(), "[tovanui:442] Unable to register dataset 'ui', another dataset with the same name exists!");
	}
	EXPECT_EQ(getDatasetByName("ui"), ui);
	try
	{
		getDatasetByName("nope");
		FAIL();
	}
	catch (const _GenericException& e)
	{
		EXPECT_EQ(e.getMessage(), "[tovanui:431] Dataset 'nope' doesn't exist!");
	}
	// getDatasets returns a copy, so clearing it leaves the registry's one entry in place.
	qmap<qstr, Dataset*> copy = getDatasets();
	copy.clear();
	EXPECT_EQ(getDatasets().size(), 1u);
	delete ui;
	EXPECT_EQ(getDatasets().size(), 0u);
	// The stop deletes the datasets still registered.
	new Dataset("", "left");
}

TEST_F(GuiTest, DatasetsMadeWhileStoppingAreNotRegistered)
{
	// While this flag is set, new datasets are not added to the registry; it is cleared again
	// before the test ends.
	destroying = true;
	{
		Dataset late("", "late");
		EXPECT_FALSE(getDatasets().hasKey("late"));
	}
	destroying = false;
}

TEST_F(GuiTest, PerFrameCallsVisitDatasetsInNameOrder)
{
	std::vector<std::string> journal;
	// Made in the order b, a but visited a, b: the registry is walked in name order, first for
	// update and then for the event.
	new RecordingDataset("b", &journal);
	new RecordingDataset("a", &journal);
	tovanui::update(0.5f);
	tovanui::notifyEvent("SceneChanged");
	EXPECT_EQ(journal, std::vector<std::string>({ "a:update 0.500000", "b:update 0.500000", "a:SceneChanged", "b:SceneChanged" }));
	unloadUnusedResources();
	// The loop walks a copy of the registry, so deleting each dataset, which removes it from the
	// registry, does not disturb the iteration.
	for (const auto& entry : getDatasets())
	{
		delete entry.second;
	}
}

TEST_F(GuiTest, LocalizationChangeReachesLoadedDatasetsOnce)
{
	LogListener log;
	std::vector<std::string> journal;
	RecordingDataset* loaded = new RecordingDataset("loaded", &journal);
	loaded->markLoaded();
	new RecordingDataset("idle", &journal);
	// Only 'loaded' receives LocalizationChanged; 'idle' has not loaded and is skipped.
	setLocalization("de");
	EXPECT_EQ(getLocalization(), "de");
	EXPECT_EQ(journal, std::vector<std::string>({ "loaded:LocalizationChanged" }));
	// Setting the same value again writes the log line once more but sends no event.
	setLocalization("de");
	EXPECT_EQ(journal.size(), 1u);
	EXPECT_EQ(log.count("Setting localization to: de"), 2);
	for (const auto& entry : getDatasets())
	{
		delete entry.second;
	}
}

TEST_F(GuiTest, DatasetsCreatedOrDeletedByACallbackDoNotBreakTheFrame)
{
	struct Churn
	{
		// Runs as an event callback: it deletes dataset c and creates aa while the front is
		// passing over the datasets.
		static void run(EventArgs*)
		{
			delete getDatasetByName("c");
			new Dataset("", "aa");
		}
	};
	Dataset* b = new Dataset("", "b");
	new Dataset("", "c");
	Object* object = new Object("o");
	b->registerObjects(object);
	object->registerEvent("Click", new CallbackEvent(&Churn::run));
	// The Click's callback changes the registry in the middle of processEvents and update. Both
	// must finish with c gone and aa present, leaving "aa,b".
	object->triggerEvent("Click", (void*)nullptr);
	tovanui::processEvents();
	tovanui::update(0.1f);
	EXPECT_EQ(getDatasets().keys().joined(","), "aa,b");
}

struct WindowPointCase
{
	int windowWidth;
	int windowHeight;
	vekta::Rectangle viewport;
	bool limit;
	vekta::Vector2 point;
	vekta::Vector2 expected;
};

TEST_F(GuiTest, WindowPointsBecomeGuiCoordinates)
{
	// Each case sets the window size, the viewport and clamping, then maps one point. With
	// clamping the point is held inside the viewport, so x 1500 becomes 1023 and y -20 becomes 0.
	// Without clamping the point passes through, and fractions are dropped (10.7, 20.2 gives 10,
	// 20).
	const WindowPointCase cases[] =
	{
		{ 1024, 768, { 0, 0, 1024, 768 }, true, { 1500, -20 }, { 1023, 0 } },
		{ 1024, 768, { 0, 0, 1024, 768 }, false, { 1500, -20 }, { 1500, -20 } },
		{ 1024, 768, { 0, 0, 1024, 768 }, true, { 10.7f, 20.2f }, { 10, 20 } },
		// A window twice the GUI size halves the point; truncation toward zero.
		{ 2048, 1536, { 0, 0, 1024, 768 }, true, { 101, 51 }, { 50, 25 } },
		{ 2048, 1536, { 0, 0, 1024, 768 }, false, { -3, -3 }, { -1, -1 } },
		// The viewport's offset is taken away.
		{ 1024, 768, { 100, 50, 1024, 768 }, false, { 300, 200 }, { 200, 150 } },
		// A minimised window gives the stored cursor.
		{ 0, 768, { 0, 0, 1024, 768 }, true, { 300, 200 }, { 5, 6 } },
		{ 1024, 0, { 0, 0, 1024, 768 }, true, { 300, 200 }, { 5, 6 } },
	};
	// The stored cursor is the answer whenever the window has a zero dimension: (300, 200) maps to
	// (5, 6) in the last two cases.
	setCursorPosition(vekta::Vector2(5.0f, 6.0f));
	for (const WindowPointCase& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.windowWidth) + " x " + std::to_string(c.windowHeight) + (c.limit ? " limited" : ""));
		window.width = c.windowWidth;
		window.height = c.windowHeight;
		setViewport(c.viewport);
		setLimitCursorToViewport(c.limit);
		// With a 2048 window and a 1024 GUI, 101 / 2 = 50.5 gives 50 and -3 / 2 = -1.5 gives -1.
		// With the viewport at (100, 50), (300, 200) gives (200, 150).
		vekta::Vector2 result = transformWindowPoint(c.point);
		EXPECT_FLOAT_EQ(result.x, c.expected.x);
		EXPECT_FLOAT_EQ(result.y, c.expected.y);
	}
	// With no window at all, the stored cursor (5, 6) is returned as well.
	tovan::window = nullptr;
	EXPECT_EQ(transformWindowPoint(vekta::Vector2(1.0f, 1.0f)), vekta::Vector2(5.0f, 6.0f));
}

TEST_F(GuiTest, TextureExtensionScales)
{
	qarray<qstr> extensions = tovan::getTextureExtensions();
	// There are fewer scales than extensions: .jpg gets none and reads back as 1.0.
	setTextureExtensionScales({ ".png", ".jpg" }, { 0.5f });
	qmap<qstr, float> scales = getTextureExtensionScales();
	EXPECT_FLOAT_EQ(scales[".png"], 0.5f);
	EXPECT_FLOAT_EQ(scales[".jpg"], 1.0f);
	// Checked only when the platform lists .png among its texture extensions.
	if (extensions.contains(".png"))
	{
		EXPECT_FLOAT_EQ(findTextureExtensionScale("data/menu/bg.png"), 0.5f);
	}
	EXPECT_FLOAT_EQ(findTextureExtensionScale("data/menu/bg.bmp"), 1.0f);
	// Empty lists remove every scale, so .png falls back to 1.0.
	setTextureExtensionScales({}, {});
	EXPECT_FLOAT_EQ(findTextureExtensionScale("data/menu/bg.png"), 1.0f);
}
