// The plug-in list box: registration, rows built at run time with colour-named stripes,
// selection and its events, icons, culling, and the bad inputs it must survive.

#include <filesystem>
#include <fstream>

#include <fenro/Font.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <gtest/gtest.h>
#include <quarn/Resource.h>
#include <tovan/tovanMain.h>
#include <tovanui/Dataset.h>
#include <tovanui/Event.h>
#include <tovanui/EventArgs.h>
#include <tovanui/Image.h>
#include <tovanui/ImageBox.h>
#include <tovanui/ImageButton.h>
#include <tovanui/Label.h>
#include <tovanui/ScrollArea.h>
#include <tovanui/ScrollBarV.h>
#include <tovanui/exception.h>
#include <tovanui/tovanuiMain.h>

#include "LinearGrowth.h"
#include "LogCapture.h"
#include "MemoryTexture.h"
#include "NullRenderSystem.h"
#include "TestFiles.h"
#include "panelkit/ListBox.h"
#include "panelkit/panelkit.h"

using panelkit::ListBox;

namespace
{
	// Line height 10: rows of 20.
	class TenFont : public fenro::Font
	{
	public:
		// Registered as "ten", the font name the fixture gives the list.
		TenFont() : fenro::Font("ten")
		{
			this->height = 8.0f;
			this->lineHeight = 10.0f;
			this->baseScale = 1.0f;
		}
	};

	// A function-local static shared by every Recorder; SetUp clears it for each test.
	std::vector<std::string>& journal()
	{
		static std::vector<std::string> lines;
		return lines;
	}

	// Textures held in memory, so that the dataset's colour images exist.
	class TextureRenderSystem : public NullRenderSystem
	{
	public:
		TextureRenderSystem() : NullRenderSystem("Null") { }
		// Textures are memory textures, so the dataset's image definitions resolve to images.
		tovan::Texture* _deviceCreateTexture(bool fromResource) override { return new kelmtest::MemoryTexture(fromResource); }
		void _setupCaps() override
		{
			this->caps.maxTextureSize = 8192;
			this->caps.npotTextures = true;
		}
	};

	class Recorder : public tovanui::Event
	{
	public:
		explicit Recorder(const char* type) : type(type) { }
		Recorder* clone() override { return new Recorder(this->type); }
		// Records the event type with the list's selected index when the handler runs, for example
		// "Select 2".
		void execute(tovanui::EventArgs* args) override
		{
			ListBox* list = dynamic_cast<ListBox*>(args->object);
			journal().push_back(std::string(this->type) + " " + std::to_string(list->getSelectedIndex()));
		}
		const char* type;
	};
}

// Each test gets a fresh render system, the libraries, the font, the plug-in and a loaded dataset
// whose empty list records Select and DoubleClick in the journal.
class PanelKitTest : public ::testing::Test
{
protected:
	TextureRenderSystem renderSystem;
	tovanui::Dataset* ui = nullptr;
	ListBox* list = nullptr;
	qstr savedCwd;

	void SetUp() override
	{
		tovan::renderSystem = &this->renderSystem;
		this->renderSystem.create(tovan::RenderSystem::Options());
		// ".png" is added only when no extension is registered, so repeated SetUp calls do not
		// pile it up.
		if (tovan::textureExtensions.size() == 0)
		{
			tovan::textureExtensions.push_back(".png");
		}
		tovanui::init();
		fenro::init();
		fenro::renderer->registerFont(new TenFont());
		// init throws when the factory name is taken, so TearDown's panelkit::destroy has to run
		// between tests.
		panelkit::init();
		journal().clear();
		std::string folder = kelmtest::testFolder("panelkit");
		std::filesystem::create_directories(folder + "/ui");
		// A 64 by 8 PNG holding the eight 8 by 8 cells the dataset names; "icon" reuses the first
		// cell.
		kelmtest::writePng(folder + "/ui/colours.png", 64, 8);
		// Declares the stripe images the list looks up, an "icon" image, and a 200 by 100 list
		// inside the root container, built through the registered factory.
		std::ofstream(folder + "/ui/ui.dts") << "<Dataset>"
			"<Texture filename='colours' load_mode='immediate' prefix_images='false'>"
			"<Image name='0xFFFFFF1F' rect='0,0,8,8'/><Image name='0xFFFFFFAF' rect='8,0,8,8'/>"
			"<Image name='0xFFFFFFCF' rect='16,0,8,8'/><Image name='0x00000000' rect='24,0,8,8'/>"
			"<Image name='0xFFFFFF5F' rect='32,0,8,8'/><Image name='0xEDA7057F' rect='40,0,8,8'/>"
			"<Image name='0xEDA705AF' rect='48,0,8,8'/><Image name='0xEDA705CF' rect='56,0,8,8'/>"
			"<Image name='icon' rect='0,0,8,8'/>"
			"</Texture>"
			"<Object type='Container' name='root' rect='0,0,400,300'>"
			"<Object type='panelkit.ListBox' name='list' rect='10,10,200,100'/></Object></Dataset>";
		// The working folder is switched so the relative path "ui/ui.dts" is found; TearDown
		// restores it.
		this->savedCwd = quarn::Resource::getCwd();
		quarn::Resource::setCwd(folder);
		this->reload();
		this->list->registerEvent("Select", new Recorder("Select"));
		this->list->registerEvent("DoubleClick", new Recorder("DoubleClick"));
	}

	void TearDown() override
	{
		// The plug-in unregisters before the GUI library that holds its factory shuts down.
		panelkit::destroy();
		tovanui::destroy();
		fenro::destroy();
		quarn::Resource::setCwd(this->savedCwd);
		tovan::renderSystem = nullptr;
	}

	// The dataset loaded afresh (the one before deleted), its list empty.
	void reload()
	{
		delete this->ui;
		this->ui = new tovanui::Dataset("ui/ui.dts", "ui");
		this->ui->load();
		this->list = this->ui->getObject<ListBox>("list");
		// Set before any row is inserted, since the first row fixes the height.
		this->list->setFontName("ten");
	}

	void fill(int count)
	{
		for (int i = 0; i < count; ++i)
		{
			this->list->insertItem("row " + std::to_string(i), i);
		}
	}

	std::vector<std::string> visibleRows()
	{
		std::vector<std::string> result;
		// draw runs first because it is what sets each row's visibility.
		this->list->draw();
		for (int i = 0; i < this->list->getItemCount(); ++i)
		{
			if (this->list->getRow(i)->isVisible())
			{
				result.push_back(this->list->getItem(i));
			}
		}
		return result;
	}

	// Image names come back qualified by the dataset name, as "ui." plus the image name.
	std::string imageOf(int index) { return this->list->getRow(index)->getImageName(); }

	void click(int index)
	{
		// Pending events are processed on both sides of the click, so the journal holds what the
		// click raised once this returns.
		this->ui->processEvents();
		tovanui::EventArgs args(this->list->getRow(index));
		// The row's Click callback is called directly, with the row as the event's object, which
		// is what _onRowClick matches.
		this->list->getRow(index)->getEvent(tovanui::Event::Click)->execute(&args);
		this->ui->processEvents();
	}
};

TEST_F(PanelKitTest, RegistrationAndFirstRow)
{
	EXPECT_EQ(this->list->getClassName(), "panelkit.ListBox");
	// SetUp already registered the factory, so a second init throws.
	EXPECT_THROW(panelkit::init(), tovanui::_ObjectFactoryExistsException);
	EXPECT_EQ(this->list->getScrollArea(), nullptr);
	this->list->insertItem("alpha", 0);
	tovanui::ScrollArea* area = this->list->getScrollArea();
	tovanui::ScrollBarV* bar = this->list->getScrollBar();
	ASSERT_NE(area, nullptr);
	ASSERT_NE(bar, nullptr);
	// TenFont's line height 10, doubled.
	EXPECT_EQ(this->list->getItemHeight(), 20.0f);
	EXPECT_EQ(area->getName().substr(0, 15), "list_scrollarea");
	EXPECT_EQ(this->ui->tryGetObject(area->getName()), area);
	EXPECT_TRUE(area->isAllowDrag());
	// The bar takes the rightmost 5 units of the 200-wide list, at full height.
	EXPECT_EQ(bar->getRect(), vekta::Rectangle(195, 0, 5, 100));
	EXPECT_EQ(bar->getGridSize(), 20.0f);
	EXPECT_EQ(this->list->getScrollBarV(), bar);
	tovanui::ImageButton* row = this->list->getRow(0);
	EXPECT_EQ(row->getParent(), area);
	EXPECT_EQ(row->getSize(), vekta::Vector2(200, 20));
	tovanui::Label* label = this->ui->getObject<tovanui::Label>(row->getName() + "_label");
	EXPECT_EQ(label->getText(), "alpha");
	EXPECT_EQ(label->getFont(), "ten");
	// A tenth of the 20-high row.
	EXPECT_EQ(label->getX(), 2.0f);
	EXPECT_EQ(label->getHitTest(), tovanui::Object::DISABLED);
	EXPECT_EQ(label->getProperty("horz_formatting"), "left");
	// Row 0 takes the even set for normal, hover and pushed.
	EXPECT_EQ(this->imageOf(0), "ui.0xFFFFFF1F");
	EXPECT_EQ(row->getHoverImageName(), "ui.0xFFFFFFAF");
	EXPECT_EQ(row->getPushedImageName(), "ui.0xFFFFFFCF");
}

TEST_F(PanelKitTest, RowsStackStripeAndCull)
{
	this->fill(3);
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_EQ(this->list->getRow(i)->getY(), 20.0f * i);
	}
	// Three rows of 20 fill only 60 of the 100-high view, so the area keeps the view's height.
	EXPECT_EQ(this->list->getScrollArea()->getHeight(), 100.0f);
	// Row 1 is odd, so its normal and pushed images come from the odd set.
	EXPECT_EQ(this->imageOf(1), "ui.0x00000000");
	EXPECT_EQ(this->list->getRow(1)->getPushedImageName(), "ui.0xFFFFFF5F");
	EXPECT_EQ(this->visibleRows(), std::vector<std::string>({ "row 0", "row 1", "row 2" }));
	this->list->insertItem("row 3", 3);
	this->list->insertItem("row 4", 4);
	this->list->insertItem("row 5", 5);
	this->list->insertItem("row 6", 6);
	this->list->insertItem("row 7", 7);
	// Eight rows of 20 now exceed the view.
	EXPECT_EQ(this->list->getScrollArea()->getHeight(), 160.0f);
	this->list->getScrollArea()->setY(-50.0f);
	// With the area at -50 the band is 50 to 150: row 2 (40 to 60) is the first shown and row 7
	// (140 to 160) the last.
	EXPECT_EQ(this->visibleRows(), std::vector<std::string>({ "row 2", "row 3", "row 4", "row 5", "row 6", "row 7" }));
	EXPECT_EQ(this->list->getItems(), qarray<qstr>({ "row 0", "row 1", "row 2", "row 3", "row 4", "row 5", "row 6", "row 7" }));
	this->list->setItemText(7, "last");
	EXPECT_EQ(this->list->getItem(7), "last");
	// Emptied, the area and bar stay and the next rows start at the top.
	this->list->clearItems();
	EXPECT_EQ(this->list->getItemCount(), 0);
	EXPECT_EQ(this->list->getScrollArea()->getChildObjects().size(), 0u);
	// Back at the top because the empty content fits the view.
	EXPECT_EQ(this->list->getScrollArea()->getY(), 0.0f);
	this->fill(1);
	EXPECT_EQ(this->list->getRow(0)->getY(), 0.0f);
}

TEST_F(PanelKitTest, RowsInsertedAnywhereStandAndStripeAsIfAllWereLaidOutAgain)
{
	this->fill(3);
	this->list->insertItem("front", 0);
	this->list->insertItem("middle", 2);
	this->list->insertItem("end", 5);
	// Each insertion shifts the rows after it down one index.
	EXPECT_EQ(this->list->getItems(), qarray<qstr>({ "front", "row 0", "middle", "row 1", "row 2", "end" }));
	for (int i = 0; i < 6; ++i)
	{
		// Positions and stripes match a full relayout, although only rows from each insertion
		// index on were restyled.
		EXPECT_EQ(this->list->getRow(i)->getY(), 20.0f * i) << i;
		EXPECT_EQ(this->imageOf(i), i % 2 == 0 ? "ui.0xFFFFFF1F" : "ui.0x00000000") << i;
	}
	EXPECT_EQ(this->list->getScrollArea()->getHeight(), 120.0f);
}

TEST_F(PanelKitTest, RowsAddedByCodeCostTheSameAtAnyLength)
{
	int count = 0;
	// count is the current length, so every insertion appends; the setup lambda reloads the
	// dataset and resets it.
	kelmtest::expectLinearGrowth([&]() {
		this->reload();
		count = 0;
	}, [&]() {
		for (int i = 0; i < 1500; ++i, ++count)
		{
			this->list->insertItem("row", count);
		}
	});
	// The last row stands where a full layout would put it, and the content height is all rows
	// times 20.
	EXPECT_EQ(this->list->getRow(count - 1)->getY(), 20.0f * (count - 1));
	EXPECT_EQ(this->list->getScrollArea()->getHeight(), 20.0f * count);
}

TEST_F(PanelKitTest, ALongListsWindowClosesInTimeInProportionToItsRows)
{
	// For each row count the helper gets back the teardown to time: destroying the root through
	// the dataset, which takes the list and all its rows along.
	kelmtest::expectLinearTeardown(2000, [this](int rows) {
		this->reload();
		this->fill(rows);
		return std::function<void()>([this]() { this->ui->destroyObjects(this->ui->getObject("root")); });
	});
}

TEST_F(PanelKitTest, ClicksSelectAndDoubleClick)
{
	this->fill(3);
	// The first click selects row 2 and raises Select; the second, on the now selected row, raises
	// only DoubleClick.
	this->click(2);
	EXPECT_EQ(this->list->getSelectedIndex(), 2);
	EXPECT_EQ(this->imageOf(2), "ui.0xEDA7057F");
	this->click(2);
	EXPECT_EQ(journal(), std::vector<std::string>({ "Select 2", "DoubleClick 2" }));
	// An insertion at the top keeps the index: the highlight moves to the row now there.
	this->list->insertItem("new", 0);
	// Insertion does not shift selectedIndex, so index 2 now names what was row 1.
	EXPECT_EQ(this->list->getSelectedIndex(), 2);
	EXPECT_EQ(this->imageOf(2), "ui.0xEDA7057F");
	// Row 3, the formerly selected row, is back on the odd stripe because its normal image
	// differed from the odd one.
	EXPECT_EQ(this->imageOf(3), "ui.0x00000000");
	this->list->setSelectedIndex(-1);
	// Deselecting restyles row 2 to the even stripe.
	EXPECT_EQ(this->imageOf(2), "ui.0xFFFFFF1F");
}

TEST_F(PanelKitTest, IndexChecks)
{
	this->fill(3);
	try
	{
		this->list->setSelectedIndex(5);
		FAIL() << "no exception";
	}
	catch (quarn::exception& e)
	{
		// The message carries the source and code from _checkIndex, the index and the list's name.
		EXPECT_EQ(e.getMessage(), "[ObjectListBox:99] Listbox index 5 out of range in listbox: list");
	}
	EXPECT_THROW(this->list->getItem(3), quarn::exception);
	EXPECT_THROW(this->list->setItemText(-1, "x"), quarn::exception);
	// The index is checked even when the image is null.
	EXPECT_THROW(this->list->setItemImage(3, nullptr), quarn::exception);
	// A bad insertion index changes nothing.
	size_t objects = this->ui->getObjects().size();
	// insertItem accepts 0 to the count (3 here); 9 and -1 throw before any object is made or
	// registered.
	EXPECT_THROW(this->list->insertItem("x", 9), quarn::_container_index_error);
	EXPECT_THROW(this->list->insertItem("x", -1), quarn::_container_index_error);
	EXPECT_EQ(this->list->getItemCount(), 3);
	EXPECT_EQ(this->ui->getObjects().size(), objects);
	EXPECT_EQ(this->list->getScrollArea()->getChildObjects().size(), 3u);
}

TEST_F(PanelKitTest, Icons)
{
	this->fill(2);
	tovanui::Label* label = this->ui->getObject<tovanui::Label>(this->list->getRow(0)->getName() + "_label");
	this->list->setItemImage(0, nullptr);
	// Null on a row without an icon changes nothing: the row still holds only its label.
	EXPECT_EQ(this->list->getRow(0)->getChildObjects().size(), 1u);
	tovanui::Image* icon = dynamic_cast<tovanui::Image*>(this->ui->getImage("icon"));
	this->list->setItemImage(0, icon);
	tovanui::ImageBox* box = this->ui->getObject<tovanui::ImageBox>(label->getName() + "_image");
	EXPECT_EQ(box->getImage(), icon);
	// A square one row high; the label moves to 1.1 row heights (22) and narrows to 200 - 22.
	EXPECT_EQ(box->getSize(), vekta::Vector2(20, 20));
	EXPECT_EQ(box->getHitTest(), tovanui::Object::DISABLED);
	EXPECT_EQ(label->getX(), 22.0f);
	EXPECT_EQ(label->getWidth(), 178.0f);
	this->list->setItemImage(0, nullptr);
	// Removing the icon unregisters it from the dataset and restores the label's indent and full
	// width.
	EXPECT_EQ(this->ui->tryGetObject(label->getName() + "_image"), nullptr);
	EXPECT_EQ(label->getX(), 2.0f);
	EXPECT_EQ(label->getWidth(), 200.0f);
}

TEST_F(PanelKitTest, UnknownFontAndMissingStripesAreLogged)
{
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "panelkit", false, true });
	ListBox* other = new ListBox("other");
	other->setSize(100.0f, 50.0f);
	this->ui->getObject("root")->registerChild(other);
	other->setFontName("nosuch");
	other->insertItem("a", 0);
	EXPECT_TRUE(log.contains("ListBox 'other': font 'nosuch' does not exist, using the default font."));
	EXPECT_EQ(other->getItemHeight(), 20.0f);
	// Outside a dataset that knows colour names the rows come without stripes.
	ListBox loose("loose");
	loose.setSize(100.0f, 50.0f);
	// A list outside any dataset finds no stripe image, logs the first missing name once and still
	// inserts.
	EXPECT_NO_THROW(loose.insertItem("a", 0));
	EXPECT_TRUE(log.contains("ListBox 'loose': image '0xFFFFFF1F' not found, rows are drawn without it."));
	EXPECT_EQ(loose.getRow(0)->getImage(), nullptr);
	// With "ten" destroyed, "bare", which has no font name, gets no font and falls back to 32.
	fenro::renderer->destroyFont(fenro::renderer->getFont("ten"));
	ListBox bare("bare");
	bare.insertItem("a", 0);
	EXPECT_EQ(bare.getItemHeight(), 32.0f);
	EXPECT_TRUE(log.contains("ListBox 'bare': no font to measure rows with, rows are 32 high."));
}

// Icons and rows leave the same way whether or not a dataset owns them: detached, deleted
// (the sanitizer build sees a leak or a dangling pointer) and unregistered.
TEST_F(PanelKitTest, RowsAndIconsAreRemovedInAndOutsideADataset)
{
	tovanui::Image* icon = dynamic_cast<tovanui::Image*>(this->ui->getImage("icon"));
	ListBox loose("loose");
	loose.setSize(200.0f, 100.0f);
	loose.setFontName("ten");
	// The same steps run for the dataset's list and for a list on the stack outside any dataset,
	// covering both paths of destroyPart.
	for (ListBox* list : { this->list, &loose })
	{
		SCOPED_TRACE(list->getName().c_str());
		kelmtest::LogCapture log;
		list->insertItem("first", 0);
		// Counted after the first row, which also created the area and bar; clearing removes that
		// row and its label, hence the 2 subtracted below for the dataset's list.
		size_t registered = this->ui->getObjects().size();
		for (int i = 1; i < 4; ++i)
		{
			list->insertItem("row", i);
			list->setItemImage(i, icon);
		}
		// Row 1 loses its icon; rows 2 and 3 keep theirs until clearItems.
		list->setItemImage(1, nullptr);
		EXPECT_EQ(list->getRow(1)->getChildObjects().size(), 1u);
		list->setSelectedIndex(2);
		list->clearItems();
		EXPECT_EQ(list->getItemCount(), 0);
		EXPECT_EQ(list->getSelectedIndex(), -1);
		EXPECT_EQ(list->getScrollArea()->getChildObjects().size(), 0u);
		EXPECT_EQ(list->getScrollArea()->getParent(), list);
		EXPECT_EQ(list->getScrollBar()->getParent(), list);
		// Only the area and the bar stay registered.
		EXPECT_EQ(this->ui->getObjects().size(), registered - (list->getDataset() != nullptr ? 2 : 0));
		// Rows made after a clear start at the top of the same area.
		list->insertItem("again", 0);
		list->setItemImage(0, icon);
		EXPECT_EQ(list->getRow(0)->getY(), 0.0f);
		EXPECT_EQ(list->getScrollArea()->getChildObjects().size(), 1u);
		// No "Cannot destroy" line is logged while rows and icons leave.
		EXPECT_EQ(log.count("Cannot destroy"), 0);
	}
}
