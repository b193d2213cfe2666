// The inventory pane: its page geometry, the objects it builds, its properties, bullets and
// arrows, and what the player does with it over scripted pointer sequences and fixed steps.

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <fenrottf/FontTtf.h>
#include <quarn/exception.h>
#include <tovanui/ImageBox.h>
#include <tovanui/ImageButton.h>
#include <tovanui/Label.h>
#include <tovanui/ScrollArea.h>
#include <tovanui/ScrollBarH.h>
#include <tovanui/tovanuiMain.h>

#include "Inventory.h"
#include "LogCapture.h"
#include "Session.h"
#include "VariableDictionary.h"
#include "objects/InventoryPane.h"
#include "objects/ItemReceiver.h"
#include "objects/KelmImageBox.h"
#include "objects/KelmViewportObject.h"
#include "ui/SceneZoomController.h"
#include "ui_support.h"

using vekta::Vector2;

namespace
{
	// Notes every press that reaches it, and can be told to fail.
	class PressProbe : public tovanui::Object
	{
	public:
		explicit PressProbe(const qstr& name) : tovanui::Object(name) { }
		bool onMouseDown(tovan::Key) override
		{
			this->presses.push_back(tovanui::getCursorPosition());
			if (this->fail)
			{
				throw std::runtime_error("probe failed");
			}
			return true;
		}
		std::vector<Vector2> presses;
		bool fail = false;
	};

	const char* const itemNames[] = { "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k" };
}

// The pane's world: the "items" variable, an item image per name, the icons, the bullet
// images, the game viewport over the upper part of the screen and a press probe in it.
template <class Base> class PaneFixture : public Base
{
protected:
	KelmViewportObject* viewport = nullptr;
	PressProbe* probe = nullptr;
	InventoryPane* pane = nullptr;

	void SetUp() override
	{
		Base::SetUp();
		Session::sceneLocked = false;
		VariableDictionary::system() = VariableDictionary();
		VariableDictionary::create("items", "", true);
		const tovan::Color colours[] = { tovan::Color("C03030"), tovan::Color("30A040"), tovan::Color("3050D0"), tovan::Color("D0A020"),
			tovan::Color("A040C0"), tovan::Color("20B0B0"), tovan::Color("E07020"), tovan::Color("808080"), tovan::Color("604020") };
		int n = 0;
		for (const char* name : itemNames)
		{
			this->dataset->registerImage(this->itemImage(qstr("items/") + name, colours[n++ % 9]));
		}
		this->image("InventoryPane/use_item_icon", tovan::Color("FFFFFF"));
		this->image("InventoryPane/combine_item_icon", tovan::Color("00FFFF"));
		this->image("bullet_on", tovan::Color("FFFFFF"));
		this->image("bullet_off", tovan::Color("505050"));
		this->image("arrow", tovan::Color("A0A0A0"));
		this->viewport = new KelmViewportObject("kelm");
		this->viewport->setRect(0.0f, 0.0f, 800.0f, 450.0f);
		this->root->registerChild(this->viewport);
		Session::viewport = this->viewport;
		this->probe = new PressProbe("probe");
		this->probe->setRect(0.0f, 0.0f, 800.0f, 450.0f);
		this->viewport->registerChild(this->probe);
		this->run("journal = {} "
			"function inv_use_item_a() table.insert(journal, 'use:a') end "
			"function inv_use_item_b() table.insert(journal, 'use:b') end "
			"function inv_combine_b_and_a() table.insert(journal, 'combine:b+a') end "
			"function ui.OnUseItemFail(n) table.insert(journal, 'fail:' .. n) end");
	}

	void TearDown() override
	{
		Session::viewport = nullptr;
		Session::sceneLocked = false;
		Session::cfg["target"] = "pc";
		Base::TearDown();
		VariableDictionary::system() = VariableDictionary();
	}

	void image(const qstr& name, tovan::Color colour) { this->dataset->registerImage(new uitest::FillImage(name, colour)); }
	virtual tovanui::Image* itemImage(const qstr& name, tovan::Color colour) { return new uitest::FillImage(name, colour); }

	// A pane of that size at (100, 480), attached and so laid out.
	InventoryPane* makePane(float width, float height, const char* name = "inv")
	{
		InventoryPane* made = new InventoryPane(name);
		made->setRect(100.0f, 480.0f, width, height);
		this->root->registerChild(made);
		return made;
	}

	// A bullet pane "bp" with arrows and as many bullets, 20 apart; bullet0 drawn as the
	// current page with the other pages' look as its pushed image. It lies under the pane in
	// the pane's own space, as a data author places it.
	void makeBulletPane(int bullets, tovanui::Object* parent = nullptr)
	{
		tovanui::Container* bp = new tovanui::Container("bp");
		bp->setRect(0.0f, parent != nullptr ? 110.0f : 585.0f, 300.0f, 12.0f);
		for (int i = 0; i < bullets; ++i)
		{
			tovanui::ImageButton* bullet = new tovanui::ImageButton(qsprintf("bp/bullet%d", i));
			bullet->setRect(20.0f * i, 0.0f, 12.0f, 12.0f);
			bp->addChild(bullet);
		}
		for (const char* side : { "left", "right" })
		{
			tovanui::ImageButton* arrow = new tovanui::ImageButton(qstr("bp/") + side);
			arrow->setRect(side[0] == 'l' ? -30.0f : 318.0f, 0.0f, 12.0f, 12.0f);
			// The right arrow keeps to the bullets' right end.
			arrow->setAnchorLeft(side[0] == 'l');
			arrow->setAnchorRight(side[0] == 'r');
			bp->addChild(arrow);
		}
		(parent != nullptr ? parent : this->root)->registerChild(bp);
		for (int i = 0; i < bullets; ++i)
		{
			this->dataset->template getObject<tovanui::ImageButton>(qsprintf("bp/bullet%d", i))->setImageByName("bullet_on");
		}
		this->dataset->template getObject<tovanui::ImageButton>("bp/bullet0")->setPushedImageByName("bullet_off");
		for (const char* side : { "bp/left", "bp/right" })
		{
			this->dataset->template getObject<tovanui::ImageButton>(side)->setImageByName("arrow");
		}
	}

	void setItems(const qstr& text) { VariableDictionary::system().get("items").set(text, true); }
	std::string selected() { return this->ui->getSelectedItem(); }

	// The journal since the last call, entries joined by " ".
	std::string journal()
	{
		std::string text = this->global("table.concat(journal, ' ')");
		this->run("journal = {}");
		return text;
	}

	// The GUI point over the middle of the held item's slot on the page shown (page 0 unless
	// the strip has moved).
	Vector2 slot(int index)
	{
		float s = this->pane->getSlotSize();
		Vector2 origin = this->pane->getScrollArea()->getDerivedPosition();
		return Vector2(origin.x + s * index + s * 0.5f, origin.y + s * 0.5f);
	}

	void moveTo(const Vector2& point)
	{
		tovanui::setCursorPosition(point);
		this->dataset->clearChildUnderCursor();
	}

	void press(const Vector2& point)
	{
		this->moveTo(point);
		this->ui->onPointerPressed(point, 1);
	}

	void release(const Vector2& point)
	{
		this->moveTo(point);
		this->ui->onPointerReleased(point, 1);
	}

	// One frame: the queued events, then the tree.
	void frame(float seconds = 0.02f)
	{
		this->dataset->processEvents();
		this->root->update(seconds);
		this->dataset->clearChildUnderCursor();
	}

	void frames(int count, float seconds = 0.02f)
	{
		for (int i = 0; i < count; ++i)
		{
			this->frame(seconds);
		}
	}

	// A short click: press, a frame, release, a frame.
	void click(const Vector2& point)
	{
		this->press(point);
		this->frame();
		this->release(point);
		this->frame();
		this->frame();
	}

	// The middle of the object on the screen.
	Vector2 moveToCentre(tovanui::Object* object)
	{
		vekta::Rectangle r = object->getBoundingRect();
		return Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
	}

	float scrollOffset() { return -this->pane->getScrollArea()->getX(); }

	void setIdiom(const char* target)
	{
		Session::cfg["target"] = target;
		++this->ui->frameCount;
	}
};

class InventoryPaneTest : public PaneFixture<uitest::UITest>
{
};

TEST_F(InventoryPaneTest, PagesAreWholeSlotsCountingOneThatFitsMoreThan80Percent)
{
	const struct { float width; float height; float slot; float page; float x; } cases[] =
	{
		{ 430.0f, 100.0f, 100.0f, 400.0f, 15.0f },
		{ 485.0f, 100.0f, 100.0f, 500.0f, -7.5f },
		{ 300.0f, 100.0f, 100.0f, 300.0f, 0.0f },
		{ 380.0f, 100.0f, 100.0f, 300.0f, 40.0f },
		// Narrower than a slot but more than 80 % of one: one slot.
		{ 90.0f, 100.0f, 100.0f, 100.0f, -5.0f },
	};
	for (const auto& c : cases)
	{
		this->pane = this->makePane(c.width, c.height);
		EXPECT_FLOAT_EQ(this->pane->getSlotSize(), c.slot) << c.width;
		EXPECT_FLOAT_EQ(this->pane->getItemContainer()->getWidth(), c.page) << c.width;
		EXPECT_FLOAT_EQ(this->pane->getItemContainer()->getX(), c.x) << c.width;
		EXPECT_FLOAT_EQ(this->pane->getScrollBar()->getGridSize(), c.page) << c.width;
		this->dataset->destroyObjects(this->pane);
	}
}

TEST_F(InventoryPaneTest, AStripGetsAPageMoreOncePastHalfASlot)
{
	this->pane = this->makePane(300.0f, 100.0f);
	const struct { const char* items; int pages; float width; } cases[] =
	{
		{ "", 0, 0.0f },
		{ "a", 1, 300.0f },
		{ "a,b,c", 1, 300.0f },
		{ "a,b,c,d", 2, 600.0f },
		// Repeats share a slot.
		{ "a,b,a,c,b", 1, 300.0f },
		{ "a,b,c,d,e,f,g", 3, 900.0f },
	};
	for (const auto& c : cases)
	{
		this->setItems(c.items);
		EXPECT_EQ(this->pane->getNumPages(), c.pages) << c.items;
		EXPECT_EQ(this->pane->getProperty("numPages"), qstr(c.pages)) << c.items;
		EXPECT_FLOAT_EQ(this->pane->getScrollArea()->getWidth(), c.width) << c.items;
	}
}

TEST_F(InventoryPaneTest, APaneWithoutRoomForASlotIsNotLaidOut)
{
	this->setItems("a,b,c,d");
	// No width, no height, or under 80 % of a slot: nothing divides by the empty page.
	const struct { float width; float height; } cases[] = { { 0.0f, 100.0f }, { 300.0f, 0.0f }, { 70.0f, 100.0f }, { 80.0f, 100.0f } };
	for (const auto& c : cases)
	{
		std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
		this->pane = this->makePane(c.width, c.height);
		EXPECT_FLOAT_EQ(this->pane->getItemContainer()->getWidth(), 0.0f) << what;
		EXPECT_EQ(this->pane->getNumPages(), 0) << what;
		EXPECT_EQ(this->pane->getCurrentPage(), 0) << what;
		EXPECT_EQ(this->pane->getItemPage("a"), -1) << what;
		EXPECT_EQ(this->pane->getProperty("countLabelRect"), c.height > 0.0f ? "0.000000,0.600000,1.000000,0.400000" : "0.000000,0.000000,0.000000,0.000000") << what;
		EXPECT_FLOAT_EQ(this->pane->getScrollStep(1), c.height > 0.0f ? 100.0f : 0.0f) << what;
		this->pane->setProperty("currentPage", "1");
		this->setItems("a,b,c,d,e");
		this->frame();
		EXPECT_EQ(this->pane->getNumPages(), 0) << what;
		this->dataset->destroyObjects(this->pane);
		this->setItems("a,b,c,d");
	}
	// A pane that grows to a usable size is laid out from then on, with the slots of its
	// first height when it had none.
	this->pane = this->makePane(300.0f, 100.0f);
	this->pane->setWidth(50.0f);
	EXPECT_EQ(this->pane->getNumPages(), 0);
	this->pane->setWidth(300.0f);
	EXPECT_EQ(this->pane->getNumPages(), 2);
	this->dataset->destroyObjects(this->pane);
	this->pane = this->makePane(400.0f, 0.0f);
	this->pane->setHeight(80.0f);
	EXPECT_FLOAT_EQ(this->pane->getSlotSize(), 80.0f);
	EXPECT_FLOAT_EQ(this->pane->getItemContainer()->getWidth(), 400.0f);
	EXPECT_EQ(this->pane->getNumPages(), 1);
	EXPECT_EQ(this->pane->getSelector()->getSize(), Vector2(80.0f, 80.0f));
	EXPECT_EQ(this->pane->getProperty("countLabelRect"), "0.000000,0.600000,1.000000,0.400000");
}

TEST_F(InventoryPaneTest, BuildsNamedChildrenAndRebuildsItemsOnEachChange)
{
	this->run("function item_b_count() return 3 end");
	this->pane = this->makePane(300.0f, 100.0f);
	const struct { const char* name; const char* className; int zOrder; tovanui::Object::HitTest hitTest; } children[] =
	{
		{ "inv/container", "Container", 0, tovanui::Object::ENABLED },
		{ "inv/scrollarea", "ScrollArea", 0, tovanui::Object::ENABLED },
		{ "inv/selector", "ImageBox", -1, tovanui::Object::DISABLED_RECURSIVE },
		{ "inv/selected_selector", "ImageBox", -2, tovanui::Object::DISABLED_RECURSIVE },
		{ "inv/scrollbar", "ScrollBarH", 0, tovanui::Object::ENABLED },
		{ "inv/click_overlay", "ImageBox", 200, tovanui::Object::ENABLED },
	};
	for (const auto& c : children)
	{
		tovanui::Object* child = this->dataset->tryGetObject(c.name);
		ASSERT_NE(child, nullptr) << c.name;
		EXPECT_EQ(child->getClassName(), c.className) << c.name;
		EXPECT_EQ(child->getZOrder(), c.zOrder) << c.name;
		EXPECT_EQ(child->getHitTest(), c.hitTest) << c.name;
	}
	EXPECT_FALSE(this->pane->getScrollBar()->isVisible());
	EXPECT_EQ(this->pane->getScrollBar()->getRect(), vekta::Rectangle(0.0f, 95.0f, 300.0f, 5.0f));
	EXPECT_EQ(this->pane->getSelector()->getProperty("image"), "ui.0xFFFF00");
	EXPECT_EQ(this->pane->getSelectedSelector()->getProperty("image"), "ui.0xFF7F00");
	EXPECT_TRUE(this->pane->getScrollArea()->isAllowDrag());

	this->setItems("a,b,a");
	qstr a = this->pane->getProperty("itemObject:a");
	qstr b = this->pane->getProperty("itemObject:b");
	ASSERT_NE(a, "");
	ASSERT_NE(b, "");
	tovanui::ImageButton* buttonA = this->dataset->getObject<tovanui::ImageButton>(a);
	tovanui::ImageButton* buttonB = this->dataset->getObject<tovanui::ImageButton>(b);
	EXPECT_EQ(buttonA->getRect(), vekta::Rectangle(0.0f, 0.0f, 100.0f, 100.0f));
	EXPECT_EQ(buttonB->getRect(), vekta::Rectangle(100.0f, 0.0f, 100.0f, 100.0f));
	// Held twice; held once of a total of three.
	tovanui::Label* countA = this->dataset->getObject<tovanui::Label>(buttonA->getName() + "_cnt");
	EXPECT_EQ(countA->getText(), "2");
	EXPECT_EQ(countA->getRect(), vekta::Rectangle(0.0f, 0.6f * 100.0f, 100.0f, 0.4f * 100.0f));
	EXPECT_EQ(countA->getHitTest(), tovanui::Object::DISABLED_RECURSIVE);
	EXPECT_EQ(this->dataset->getObject<tovanui::Label>(buttonB->getName() + "_cnt")->getText(), "1/3");
	KelmImageBox* use = this->dataset->getObject<KelmImageBox>(buttonA->getName() + "_info");
	EXPECT_EQ(use->getRect(), vekta::Rectangle(50.0f, 0.0f, 50.0f, 50.0f));
	EXPECT_FALSE(use->isVisible());
	EXPECT_EQ(InventoryPane::getItemName(buttonA), "a");
	EXPECT_EQ(InventoryPane::getItemName(use), "");

	// Held once with no count hook: no label. Every change builds new buttons.
	this->setItems("a,b,c");
	EXPECT_EQ(this->dataset->tryGetObject(a), nullptr);
	qstr c = this->pane->getProperty("itemObject:c");
	EXPECT_EQ(this->dataset->tryGetObject(c + "_cnt"), nullptr);
	EXPECT_NE(this->pane->getProperty("itemObject:a"), a);

	// The use buttons follow the switch; the count rectangle applies to labels made later.
	this->pane->setProperty("allowItemUseButton", "0");
	use = this->dataset->getObject<KelmImageBox>(this->pane->getProperty("itemObject:a") + "_info");
	EXPECT_EQ(use->getHitTest(), tovanui::Object::DISABLED_RECURSIVE);
	this->pane->setProperty("countLabelRect", "0,0,0.5,0.25");
	this->pane->setProperty("font", "Arial");
	this->setItems("a,a");
	tovanui::Label* label = this->dataset->getObject<tovanui::Label>(this->pane->getProperty("itemObject:a") + "_cnt");
	EXPECT_EQ(label->getRect(), vekta::Rectangle(0.0f, 0.0f, 50.0f, 25.0f));
	EXPECT_EQ(label->getFont(), "Arial");
}

TEST_F(InventoryPaneTest, PropertiesReadAndWriteAsText)
{
	this->pane = this->makePane(300.0f, 100.0f);
	this->setItems("a,b,c,d");
	this->makeBulletPane(10);
	tovanui::Label* label = new tovanui::Label("rollover");
	this->root->registerChild(label);
	const struct { const char* name; const char* write; const char* read; } cases[] =
	{
		{ "scrollarea", nullptr, "ui.inv/scrollarea" },
		{ "itemContainer", nullptr, "ui.inv/container" },
		{ "selector", nullptr, "ui.inv/selector" },
		{ "selected_selector", nullptr, "ui.inv/selected_selector" },
		{ "bullet_pane", "bp", "ui.bp" },
		{ "rollover_label", "rollover", "ui.rollover" },
		{ "bulletPaneOffset", "12.5", "12.500000" },
		{ "allowItemCombination", "false", "0" },
		{ "allowItemCombination", "yes", "1" },
		{ "inventoryEnabled", "0", "0" },
		{ "inventoryEnabled", "1", "1" },
		{ "allowItemUseButton", "0", "0" },
		{ "font", "Serif", "Serif" },
		{ "countLabelRect", "0.1,0.2,0.5,0.25", "0.100000,0.200000,0.500000,0.250000" },
		{ "dragAndDropActive", nullptr, "0" },
		{ "dragAndDropPanningEnabled", nullptr, "0" },
		{ "dragAndDropPanningTreshold", "2", "1.000000" },
		{ "dragAndDropPanningTresholdLeft", "0.5", "0.500000" },
		// The mean of the four sides.
		{ "dragAndDropPanningTreshold", nullptr, "0.875000" },
		{ "dragAndDropPanningTresholdRight", "0.25", "0.250000" },
		{ "dragAndDropPanningTresholdTop", "0.2", "0.200000" },
		{ "dragAndDropPanningTresholdBottom", "-1", "-1.000000" },
		{ "dragAndDropPanningTreshold", "-3", "0.000000" },
		{ "numPages", nullptr, "2" },
		{ "currentPage", nullptr, "0" },
		{ "itemPage:d", nullptr, "1" },
		{ "itemPage:a", nullptr, "0" },
		{ "itemPage:k", nullptr, "-1" },
		{ "itemObject:k", nullptr, "" },
	};
	for (const auto& c : cases)
	{
		if (c.write != nullptr)
		{
			EXPECT_TRUE(this->pane->setProperty(c.name, c.write)) << c.name;
		}
		EXPECT_EQ(this->pane->getProperty(c.name), c.read) << c.name << " = " << (c.write != nullptr ? c.write : "");
	}
	// Read-only names go to the object's own properties; the delay is written only.
	this->pane->setProperty("numPages", "7");
	EXPECT_EQ(this->pane->getProperty("numPages"), "2");
	EXPECT_TRUE(this->pane->setProperty("dragAndDropDelay", "0.5"));
	EXPECT_EQ(this->pane->getProperty("dragAndDropDelay"), "");
	EXPECT_EQ(this->pane->getProperty("x"), "100.000000");

	int listed = 0;
	for (const tovanui::PropertyDescription& d : this->pane->getPropertyDescriptions())
	{
		for (const char* name : { "scrollarea", "currentPage", "itemObject:%", "itemPage:%", "dragAndDropPanningTresholdBottom" })
		{
			listed += (d.getName() == name ? 1 : 0);
		}
		EXPECT_NE(d.getName(), "dragAndDropDelay");
	}
	EXPECT_EQ(listed, 5);

	// A label name that is no label, or no object, links none.
	this->pane->setProperty("rollover_label", "bp");
	EXPECT_EQ(this->pane->getProperty("rollover_label"), "");
	this->pane->setProperty("rollover_label", "nothing");
	EXPECT_EQ(this->pane->getProperty("rollover_label"), "");
}

TEST_F(InventoryPaneTest, RefusesMalformedLinksAndRectangles)
{
	this->pane = this->makePane(300.0f, 100.0f);
	this->pane->setProperty("countLabelRect", "0,0.5,1,0.5");
	for (const char* text : { "0,0.5,1", "0,0.5,1,0.5,2", "a,b,c,d", "0,0.5,,1", "" })
	{
		try
		{
			this->pane->setProperty("countLabelRect", text);
			ADD_FAILURE() << text;
		}
		catch (const quarn::exception& e)
		{
			EXPECT_TRUE(e.getMessage().endsWith(qstr("] InventoryPane: invalid countLabelRect property format, expecting '%f,%f,%f,%f', got: ") + text))
				<< e.getMessage();
		}
		EXPECT_EQ(this->pane->getProperty("countLabelRect"), "0.000000,0.500000,1.000000,0.500000") << text;
	}
	// A bullet pane without its arrows, bullet 0, or (on pc) one of bullets 1 to 9.
	tovanui::Container* lacking = new tovanui::Container("lacking");
	this->root->registerChild(lacking);
	EXPECT_THROW(this->pane->setProperty("bullet_pane", "nothing"), tovanui::_ResourceNotExistsException);
	EXPECT_THROW(this->pane->setProperty("bullet_pane", "lacking"), tovanui::_ResourceNotExistsException);
	this->makeBulletPane(9);
	EXPECT_THROW(this->pane->setProperty("bullet_pane", "bp"), tovanui::_ResourceNotExistsException);
	EXPECT_EQ(this->pane->getProperty("bullet_pane"), "");
	this->setIdiom("mobile");
	EXPECT_NO_THROW(this->pane->setProperty("bullet_pane", "bp"));
	EXPECT_EQ(this->pane->getProperty("bullet_pane"), "ui.bp");
}

TEST_F(InventoryPaneTest, BulletsAndArrowsFollowThePages)
{
	this->pane = this->makePane(300.0f, 100.0f);
	this->makeBulletPane(12);
	this->pane->setProperty("bullet_pane", "bp");
	auto bullet = [this](int i) { return this->dataset->getObject<tovanui::ImageButton>(qsprintf("bp/bullet%d", i)); };
	tovanui::Object* left = this->dataset->getObject("bp/left");
	tovanui::Object* right = this->dataset->getObject("bp/right");

	// One page shows no bullets.
	this->setItems("a,b");
	this->frame();
	EXPECT_FALSE(bullet(0)->isVisible());
	EXPECT_EQ(left->getAlpha(), 0);
	EXPECT_EQ(right->getAlpha(), 0);

	this->setItems("a,b,c,d,e,f,g");
	this->frame();
	const bool visible[] = { true, true, true, false };
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_EQ(bullet(i)->isVisible(), visible[i]) << i;
	}
	EXPECT_EQ(bullet(0)->getImageName(), "ui.bullet_on");
	EXPECT_EQ(bullet(1)->getImageName(), "ui.bullet_off");
	EXPECT_EQ(bullet(1)->getPushedImageName(), "ui.bullet_on");
	// Three bullets, 52 wide, centred under the page window.
	tovanui::Object* bp = this->dataset->getObject("bp");
	EXPECT_FLOAT_EQ(bp->getWidth(), 52.0f);
	EXPECT_FLOAT_EQ(bp->getX(), 124.0f);
	EXPECT_EQ(left->getAlpha(), 90) << "shown, but nothing to its left";
	EXPECT_EQ(right->getAlpha(), 255);

	// The right arrow steps to the next slot boundary, which the scroll bar's grid of a
	// page makes the next page; the last page dims the right arrow.
	this->click(this->moveToCentre(right));
	this->frames(60);
	EXPECT_FLOAT_EQ(this->scrollOffset(), 300.0f);
	EXPECT_EQ(left->getAlpha(), 255);
	// A bullet scrolls to its page; an arrow at 90 ignores the click.
	this->click(this->moveToCentre(bullet(2)));
	this->frames(60);
	EXPECT_EQ(this->pane->getCurrentPage(), 2);
	EXPECT_EQ(bullet(2)->getImageName(), "ui.bullet_on");
	EXPECT_EQ(right->getAlpha(), 90);
	this->click(this->moveToCentre(right));
	this->frames(60);
	EXPECT_EQ(this->pane->getCurrentPage(), 2);

	// Pages past ten have their bullets: the eleventh bullet is page 10, not page 0.
	std::string many;
	for (int i = 0; i < 31; ++i)
	{
		many += (i > 0 ? "," : "") + std::string("x") + std::to_string(i);
	}
	for (int i = 0; i < 31; ++i)
	{
		this->image(qsprintf("items/x%d", i), tovan::Color("404040"));
	}
	this->setItems(many);
	this->frame();
	ASSERT_EQ(this->pane->getNumPages(), 11);
	EXPECT_TRUE(bullet(10)->isVisible());
	EXPECT_FALSE(bullet(11)->isVisible());
	this->click(this->moveToCentre(bullet(10)));
	this->frames(100);
	EXPECT_EQ(this->pane->getCurrentPage(), 10);
	this->click(this->moveToCentre(bullet(0)));
	this->frames(100);
	EXPECT_EQ(this->pane->getCurrentPage(), 0);

	const struct { const char* name; int page; } names[] =
	{
		{ "bp/bullet0", 0 }, { "bp/bullet7", 7 }, { "bp/bullet10", 10 }, { "bp/bullet123", 123 }, { "bp/bullet", -1 }, { "bp/bullet1x", -1 },
		{ "bp/left", -1 }, { "bp/bullet-1", -1 },
	};
	for (const auto& n : names)
	{
		EXPECT_EQ(InventoryPane::getBulletPage(n.name), n.page) << n.name;
	}
}

TEST_F(InventoryPaneTest, ScrollsToAPageOrToAnAddedItem)
{
	this->pane = this->makePane(300.0f, 100.0f);
	this->setItems("a,b,c,d,e,f,g,h,i,j,k");
	ASSERT_EQ(this->pane->getNumPages(), 4);
	// Exactly the page asked for, in both directions.
	const struct { const char* write; int page; } pages[] = { { "2", 2 }, { "1", 1 }, { "3", 3 }, { "0", 0 }, { "-1", 0 }, { "4", 0 } };
	for (const auto& p : pages)
	{
		this->pane->setProperty("currentPage", p.write);
		this->frames(100);
		EXPECT_EQ(this->pane->getProperty("currentPage"), qstr(p.page)) << p.write;
		EXPECT_FLOAT_EQ(this->scrollOffset(), 300.0f * p.page) << p.write;
	}
	// A new item on a later page brings that page; a removal stays where it is.
	this->setItems("a,b,c");
	this->setItems("a,b,c,d");
	this->frames(100);
	EXPECT_EQ(this->pane->getCurrentPage(), 1);
	this->setItems("a,b,c,d,e");
	this->frames(100);
	EXPECT_EQ(this->pane->getCurrentPage(), 1);
	this->pane->setProperty("currentPage", "0");
	this->frames(100);
	this->setItems("a,b,c,e");
	this->frames(100);
	EXPECT_EQ(this->pane->getCurrentPage(), 0);
	// Another of an item held already scrolls to it too.
	this->setItems("a,b,c,e,e");
	this->frames(100);
	EXPECT_EQ(this->pane->getCurrentPage(), 1);
	// Of two added at once the first decides; three at once (a loaded game) move nothing.
	this->setItems("a,b");
	this->setItems("a,b,c,d");
	this->frames(100);
	EXPECT_EQ(this->pane->getCurrentPage(), 0);
	this->pane->setProperty("currentPage", "0");
	this->frames(100);
	this->setItems("a,b,c,e,e,f,g,h");
	this->frames(100);
	EXPECT_EQ(this->pane->getCurrentPage(), 0);
}

// ---- What the player does ----

class InventoryPanePlayTest : public InventoryPaneTest
{
protected:
	tovanui::Label* label = nullptr;

	void SetUp() override
	{
		InventoryPaneTest::SetUp();
		this->pane = this->makePane(300.0f, 100.0f);
		this->label = new tovanui::Label("rollover");
		this->label->setRect(100.0f, 440.0f, 300.0f, 30.0f);
		this->root->registerChild(this->label);
		this->pane->setProperty("rollover_label", "rollover");
		this->setItems("a,b,c,d,e,f,g");
	}

	// Holds the press over the point for the drag delay and a little more: the drag runs.
	void startDrag(const Vector2& point)
	{
		this->press(point);
		this->frames(20);
	}

	void loadTexts(const std::string& useWith)
	{
		std::string dir = this->folder + "/texts/en";
		qdir::create(dir);
		std::ofstream(dir + "/pane.txt") << "obj_a\n{\nApple\n}\nobj_b\n{\nBread\n}\nUSE_A_WITH_B\n{\n" << useWith << "\n}\n";
		this->dataset->loadTexts("texts/en");
	}
};

TEST_F(InventoryPanePlayTest, ClicksSelectUseAndCombine)
{
	this->click(this->slot(0));
	EXPECT_EQ(this->selected(), "a");
	EXPECT_EQ(this->pane->getDragCountdown(), -1.0f) << "a short click is no drag";
	EXPECT_TRUE(this->probe->presses.empty());
	// The selected item again: put down and used.
	this->click(this->slot(0));
	EXPECT_EQ(this->selected(), "");
	EXPECT_EQ(this->journal(), "use:a");

	// Another item with one selected: the two are combined (the hook of either order), the
	// rollover label cleared, the selection dropped.
	this->click(this->slot(0));
	this->label->setText("Apple");
	this->label->setAlpha(255);
	this->press(this->slot(1));
	this->frame();
	this->release(this->slot(1));
	this->dataset->processEvents();
	EXPECT_EQ(this->label->getText(), "");
	EXPECT_EQ(this->label->getAlpha(), 0);
	this->frame();
	EXPECT_EQ(this->journal(), "combine:b+a");
	EXPECT_EQ(this->selected(), "");

	// Without combining, a click on another item selects that one, and one on the selected
	// item only puts it down.
	this->pane->setProperty("allowItemCombination", "0");
	this->click(this->slot(0));
	this->click(this->slot(1));
	EXPECT_EQ(this->selected(), "b");
	this->click(this->slot(1));
	EXPECT_EQ(this->selected(), "");
	EXPECT_EQ(this->journal(), "");

	// Nothing while disabled, while the scene is locked, or while a transition runs.
	this->pane->setProperty("allowItemCombination", "1");
	this->pane->setProperty("inventoryEnabled", "0");
	this->click(this->slot(0));
	EXPECT_EQ(this->selected(), "");
	this->pane->setProperty("inventoryEnabled", "1");
	Session::sceneLocked = true;
	this->click(this->slot(0));
	EXPECT_EQ(this->selected(), "");
	Session::sceneLocked = false;
	this->ui->loading = true;
	this->click(this->slot(0));
	this->ui->loading = false;
	EXPECT_EQ(this->selected(), "");
}

TEST_F(InventoryPanePlayTest, AUseButtonUsesItsItemOrActsAsAPressOnIt)
{
	tovanui::ImageButton* a = this->pane->getItemObject("a");
	KelmImageBox* use = this->dataset->getObject<KelmImageBox>(a->getName() + "_info");
	// Hovered with a use hook: the use icon, grown under the pointer.
	Vector2 onUse = a->getDerivedPoint(Vector2(75.0f, 25.0f));
	this->moveTo(onUse);
	this->frame();
	EXPECT_TRUE(use->isVisible());
	EXPECT_EQ(use->getProperty("image"), "ui.InventoryPane/use_item_icon");
	EXPECT_FLOAT_EQ(use->getScale().x, 1.1f);
	EXPECT_FALSE(this->pane->getSelector()->isVisible());
	// Item c has no use hook: no icon.
	this->moveTo(this->slot(2));
	this->frame();
	EXPECT_FALSE(this->dataset->getObject(this->pane->getItemObject("c")->getName() + "_info")->isVisible());

	this->click(onUse);
	EXPECT_EQ(this->journal(), "use:a");
	EXPECT_EQ(this->selected(), "") << "used without being selected";

	// With b held, a's button offers to combine and acts as a press on a.
	this->ui->selectItem("b");
	this->moveTo(onUse);
	this->frame();
	EXPECT_TRUE(use->isVisible());
	EXPECT_EQ(use->getProperty("image"), "ui.InventoryPane/combine_item_icon");
	this->click(onUse);
	EXPECT_EQ(this->journal(), "combine:b+a");
	EXPECT_EQ(this->selected(), "");
}

TEST_F(InventoryPanePlayTest, HoldingAPressDragsTheItem)
{
	Vector2 b = this->slot(1);
	this->press(b);
	this->frames(15);
	EXPECT_EQ(this->pane->getProperty("dragAndDropActive"), "0");
	EXPECT_EQ(this->selected(), "");
	this->frames(5);
	// The countdown ran out: the item is picked and the viewport pressed at its corner,
	// with the cursor back where the player holds it.
	EXPECT_EQ(this->pane->getProperty("dragAndDropActive"), "1");
	this->frame();
	EXPECT_EQ(this->selected(), "b");
	ASSERT_EQ(this->probe->presses.size(), 1u);
	EXPECT_EQ(this->probe->presses[0], Vector2(1.0f, 1.0f));
	EXPECT_EQ(tovanui::getCursorPosition(), b);
	EXPECT_FALSE(this->pane->getScrollArea()->isPushed());

	// Dropped on an item receiver, it stays held.
	ItemReceiver* receiver = new ItemReceiver("receiver");
	receiver->setRect(600.0f, 470.0f, 150.0f, 100.0f);
	this->root->registerChild(receiver);
	this->moveTo(Vector2(650.0f, 500.0f));
	this->frames(2);
	this->release(Vector2(650.0f, 500.0f));
	this->frame();
	EXPECT_EQ(this->selected(), "b");
	EXPECT_EQ(this->pane->getDragCountdown(), -1.0f);

	// Dropped on another item: the two are combined.
	this->ui->selectItem("");
	this->startDrag(b);
	this->moveTo(this->slot(0));
	this->frames(2);
	this->release(this->slot(0));
	this->frames(2);
	EXPECT_EQ(this->journal(), "combine:b+a");
	EXPECT_EQ(this->selected(), "");

	// Dropped on bare interface, the item is put down; in the scene nothing takes it here,
	// so the failed use is reported.
	const struct { Vector2 at; const char* journal; } drops[] = { { Vector2(50.0f, 560.0f), "" }, { Vector2(400.0f, 200.0f), "fail:b" } };
	for (const auto& d : drops)
	{
		this->startDrag(b);
		EXPECT_EQ(this->selected(), "b");
		this->moveTo(d.at);
		this->frames(2);
		this->release(d.at);
		this->frames(2);
		EXPECT_EQ(this->selected(), "") << d.at.x;
		EXPECT_EQ(this->journal(), d.journal) << d.at.x;
	}

	// A press on another item than the one held arms no drag: its click combines.
	this->ui->selectItem("a");
	this->press(b);
	this->frames(30);
	EXPECT_EQ(this->pane->getDragCountdown(), -1.0f);
	this->release(b);
	this->frames(2);
	EXPECT_EQ(this->journal(), "combine:b+a");
}

TEST_F(InventoryPanePlayTest, ScrollingTheStripCancelsTheDrag)
{
	Vector2 b = this->slot(1);
	this->press(b);
	this->frame();
	EXPECT_GT(this->pane->getDragCountdown(), 0.0f);
	for (int i = 1; i <= 4; ++i)
	{
		this->moveTo(b - Vector2(20.0f * i, 0.0f));
		this->frame();
	}
	EXPECT_TRUE(this->pane->getScrollArea()->isDragging());
	EXPECT_EQ(this->pane->getDragCountdown(), -1.0f);
	this->frames(20);
	this->release(b - Vector2(80.0f, 0.0f));
	this->frames(50);
	EXPECT_EQ(this->selected(), "");
	EXPECT_EQ(this->journal(), "");
	EXPECT_TRUE(this->probe->presses.empty());
}

TEST_F(InventoryPanePlayTest, ADraggedItemAtAnEdgeFlipsThePageEveryHalfSecond)
{
	const struct { bool combining; float after1; float after2; } cases[] = { { true, 300.0f, 600.0f }, { false, 0.0f, 0.0f } };
	for (const auto& c : cases)
	{
		this->pane->setProperty("allowItemCombination", c.combining ? "1" : "0");
		this->startDrag(this->slot(1));
		ASSERT_EQ(this->pane->getProperty("dragAndDropActive"), "1");
		// Within half a slot of the right edge, level with the pane.
		this->moveTo(Vector2(390.0f, 530.0f));
		this->frames(24);
		EXPECT_FLOAT_EQ(this->scrollOffset(), 0.0f) << c.combining;
		this->frames(1);
		EXPECT_EQ(this->pane->getScrollArea()->isScrolling(), c.combining);
		this->frames(30);
		EXPECT_FLOAT_EQ(this->scrollOffset(), c.after1) << c.combining;
		// Held there, on to the last page.
		this->frames(60);
		EXPECT_FLOAT_EQ(this->scrollOffset(), c.after2) << c.combining;
		// Away from the edge the timer starts again.
		this->moveTo(Vector2(250.0f, 530.0f));
		this->frame();
		EXPECT_EQ(this->pane->getPageFlipTimer(), 0.0f);
		this->release(Vector2(250.0f, 530.0f));
		this->frames(60);
		this->ui->selectItem("");
		this->pane->setProperty("currentPage", "0");
		this->frames(60);
		this->journal();
	}
}

TEST_F(InventoryPanePlayTest, TheRolloverLabelNamesTheItemUnderThePointer)
{
	this->loadTexts("Use %s with %s");
	this->label->setAlpha(0);
	this->moveTo(this->slot(0));
	this->frame();
	EXPECT_EQ(this->label->getText(), "Apple");
	EXPECT_EQ(this->label->getAlpha(), 40) << "0.02 s at 2048 a second, from 0";
	this->frames(10);
	EXPECT_EQ(this->label->getAlpha(), 255);
	// With b held: what a use would do; away from the items: the held item.
	this->ui->selectItem("b");
	this->frame();
	EXPECT_EQ(this->label->getText(), "Use Apple with Bread");
	this->moveTo(Vector2(600.0f, 560.0f));
	this->frame();
	EXPECT_EQ(this->label->getText(), "Bread");
	this->ui->selectItem("");
	this->frames(2);
	EXPECT_EQ(this->label->getText(), "Bread") << "the text stays while it fades";
	EXPECT_EQ(this->label->getAlpha(), 233) << "10.24 a frame";
	// Cleared while the scene is locked.
	Session::sceneLocked = true;
	this->frame();
	EXPECT_EQ(this->label->getText(), "");
	Session::sceneLocked = false;

	// On touch the name waits until the item has been held under the finger for half a second.
	this->label->setAlpha(0);
	this->setIdiom("mobile");
	this->moveTo(this->slot(0));
	this->frames(5);
	EXPECT_EQ(this->label->getText(), "") << "nothing held, no press";
	this->press(this->slot(0));
	this->frames(20);
	EXPECT_EQ(this->label->getAlpha(), 0);
	this->frames(10);
	EXPECT_GT(this->label->getAlpha(), 0);
	EXPECT_EQ(this->label->getText(), "Apple") << "the item held names only itself";
	this->release(this->slot(0));
	this->frames(2);
}

TEST_F(InventoryPanePlayTest, AUseWithTextGetsItsNamesAsPlainText)
{
	const struct { const char* format; const char* result; } good[] =
	{
		{ "Use %s with %s", "Use A%d with B" },
		{ "%s + %s = 100%%", "A%d + B = 100%" },
		{ "only %s", "only A%d" },
		{ "none", "none" },
	};
	for (const auto& g : good)
	{
		qstr result;
		qstr error;
		EXPECT_TRUE(InventoryPane::formatUseWithText(g.format, "A%d", "B", result, error)) << g.format;
		EXPECT_EQ(result, g.result) << g.format;
	}
	const struct { const char* format; const char* error; } bad[] =
	{
		{ "%s %s %s", "more than two \"%s\"" },
		{ "%s with %d", "the conversion \"%d\"" },
		{ "%n%s", "the conversion \"%n\"" },
		{ "%1$s %2$s", "the conversion \"%1\"" },
		{ "%-20s", "the conversion \"%-\"" },
		{ "100%", "a \"%\" at the end" },
	};
	for (const auto& b : bad)
	{
		qstr result = "untouched";
		qstr error;
		EXPECT_FALSE(InventoryPane::formatUseWithText(b.format, "A", "B", result, error)) << b.format;
		EXPECT_EQ(error, b.error) << b.format;
		EXPECT_EQ(result, "untouched") << b.format;
	}

	// A translation with another conversion is refused once in the log and the label shows
	// the item's name.
	this->loadTexts("Use %s with %s and %n");
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	this->ui->selectItem("b");
	this->moveTo(this->slot(0));
	this->frames(3);
	EXPECT_EQ(this->label->getText(), "Apple");
	EXPECT_EQ(log.lines(), std::vector<std::string>({ "ERROR: InventoryPane: the text USE_A_WITH_B 'Use %s with %s and %n' is refused: the conversion \"%n\"" }));
}

TEST_F(InventoryPanePlayTest, TheSyntheticPressesRestoreTheCursorAndTheOverlayOnAFailure)
{
	Vector2 b = this->slot(1);
	this->probe->fail = true;
	this->press(b);
	EXPECT_THROW(this->frames(20), std::runtime_error);
	ASSERT_EQ(this->probe->presses.size(), 1u) << "the viewport's press failed";
	EXPECT_EQ(tovanui::getCursorPosition(), b);
	EXPECT_EQ(this->pane->getClickOverlay()->getHitTest(), tovanui::Object::ENABLED);
	this->probe->fail = false;
	this->release(b);
	this->frames(2);
}

// ---- The picture ----

namespace
{
	// An item picture with a transparent margin, as item art has: the frames behind show.
	class InsetImage : public uitest::FillImage
	{
	public:
		InsetImage(const qstr& name, tovan::Color fill) : uitest::FillImage(name, fill) { }
		void draw(const vekta::Rectangle& rect, tovan::Color color) override
		{
			float m = rect.width * 0.14f;
			uitest::FillImage::draw(vekta::Rectangle(rect.x + m, rect.y + m, rect.width - 2 * m, rect.height - 2 * m), color);
		}
	};
}

class InventoryPanePicture : public PaneFixture<uitest::PictureUITest>
{
protected:
	tovanui::Image* itemImage(const qstr& name, tovan::Color colour) override { return new InsetImage(name, colour); }
};

TEST_F(InventoryPanePicture, NineItemsOverTwoPages)
{
	fenro::renderer->registerFont(new fenrottf::FontTtf("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "pane", 22.0f, 1.0f), false);
	this->run("function item_e_count() return 4 end");
	std::string dir = this->folder + "/texts/en";
	qdir::create(dir);
	std::ofstream(dir + "/pane.txt") << "obj_b\n{\nBread\n}\nobj_d\n{\nDagger\n}\nUSE_A_WITH_B\n{\nUse %s with %s\n}\n";
	this->dataset->loadTexts("texts/en");

	tovanui::ImageBox* background = new tovanui::ImageBox("background");
	background->setRect(0.0f, 0.0f, RootWidth, RootHeight);
	this->root->registerChild(background);
	background->setImageByName("0x202838");
	background->setZOrder(-10);
	tovanui::Label* label = new tovanui::Label("rollover");
	label->setRect(150.0f, 420.0f, 500.0f, 36.0f);
	label->setFont("pane");
	label->setTextColor(tovan::Color("FFFFFF"));
	this->root->registerChild(label);

	this->pane = new InventoryPane("inv");
	this->pane->setRect(150.0f, 460.0f, 500.0f, 100.0f);
	this->root->registerChild(this->pane);
	this->pane->setProperty("font", "pane");
	this->makeBulletPane(10, this->pane);
	this->pane->setProperty("bullet_pane", "bp");
	this->pane->setProperty("rollover_label", "rollover");
	this->setItems("a,a,b,c,c,c,d,e,f,g,h,i");
	ASSERT_EQ(this->pane->getNumPages(), 2);
	this->ui->selectItem("b");
	this->moveTo(this->slot(3));
	this->frames(10);
	ASSERT_EQ(label->getText(), "Use Dagger with Bread");

	std::unique_ptr<tovan::Image> shot = this->drawFrame("inventory_pane.png");
	ASSERT_NE(shot, nullptr);
	auto pixel = [&](float x, float y)
	{
		const unsigned char* p = shot->data + ((size_t)y * shot->width + (size_t)x) * 4;
		return tovan::Color(p[0], p[1], p[2]);
	};
	auto near = [](tovan::Color c, const char* hex) { tovan::Color e(hex); return std::abs(c.r - e.r) + std::abs(c.g - e.g) + std::abs(c.b - e.b) < 24; };
	// The held item in its orange frame at full colour, the hovered one in the yellow frame,
	// the others dimmed to half over the background.
	EXPECT_TRUE(near(pixel(255.0f, 465.0f), "FF7F00"));
	EXPECT_TRUE(near(pixel(300.0f, 510.0f), "30A040"));
	EXPECT_TRUE(near(pixel(455.0f, 465.0f), "FFFF00"));
	EXPECT_TRUE(near(pixel(175.0f, 500.0f), "71343A")) << "a at half alpha";
	// A count label's text, white dimmed with its item, in the lower right of a's slot.
	int light = 0;
	for (float y = 520.0f; y < 560.0f; ++y)
	{
		for (float x = 200.0f; x < 250.0f; ++x)
		{
			tovan::Color c = pixel(x, y);
			light += (c.r > 110 && c.g > 110 && c.b > 110 ? 1 : 0);
		}
	}
	EXPECT_GT(light, 20);
	// Two bullets: the current page's in white, the other's in grey.
	tovanui::Object* bullet0 = this->dataset->getObject("bp/bullet0");
	Vector2 b0 = bullet0->getDerivedPoint(Vector2(6.0f, 6.0f));
	Vector2 b1 = this->dataset->getObject("bp/bullet1")->getDerivedPoint(Vector2(6.0f, 6.0f));
	EXPECT_TRUE(near(pixel(b0.x, b0.y), "FFFFFF"));
	EXPECT_TRUE(near(pixel(b1.x, b1.y), "505050"));
	EXPECT_FALSE(this->dataset->getObject("bp/bullet2")->isVisible());
	// The rollover label's text.
	int text = 0;
	for (float y = 420.0f; y < 456.0f; ++y)
	{
		for (float x = 150.0f; x < 650.0f; ++x)
		{
			text += (near(pixel(x, y), "FFFFFF") ? 1 : 0);
		}
	}
	EXPECT_GT(text, 100);
}

namespace
{
	tovanui::Object*& zoomedSceneRoot()
	{
		static tovanui::Object* root = nullptr;
		return root;
	}

	tovanui::Object* testSceneRoot()
	{
		return zoomedSceneRoot();
	}
}

TEST_F(InventoryPanePlayTest, ALongDragBackOntoTheItemPutsItDownOnTouchOnly)
{
	const struct { const char* idiom; const char* held; } cases[] = { { "pc", "b" }, { "mobile", "" }, { "tablet", "" } };
	for (const auto& c : cases)
	{
		this->setIdiom(c.idiom);
		Vector2 b = this->slot(1);
		this->startDrag(b);
		ASSERT_EQ(this->selected(), "b") << c.idiom;
		this->moveTo(b - Vector2(0.0f, 120.0f));
		this->frames(2);
		this->moveTo(b);
		this->frames(2);
		this->release(b);
		this->frames(2);
		EXPECT_EQ(this->selected(), c.held) << c.idiom;
		EXPECT_EQ(this->journal(), "") << c.idiom;
		this->ui->selectItem("");
	}
}

TEST_F(InventoryPanePlayTest, OnTouchTheArrowsHideAndTheBulletsIgnoreClicks)
{
	this->setIdiom("mobile");
	this->makeBulletPane(3);
	this->pane->setProperty("bullet_pane", "bp");
	this->frame();
	EXPECT_FALSE(this->dataset->getObject("bp/left")->isVisible());
	EXPECT_FALSE(this->dataset->getObject("bp/right")->isVisible());
	tovanui::Object* bullet = this->dataset->getObject("bp/bullet2");
	EXPECT_TRUE(bullet->isVisible());
	this->click(this->moveToCentre(bullet));
	this->frames(60);
	EXPECT_EQ(this->pane->getCurrentPage(), 0);
}

TEST_F(InventoryPanePlayTest, OnTouchADraggedItemPansAZoomedSceneNearTheBorders)
{
	this->setIdiom("mobile");
	tovanui::Container* scene = new tovanui::Container("scene");
	scene->setRect(-400.0f, -225.0f, 800.0f, 450.0f);
	scene->setScale(Vector2(2.0f, 2.0f));
	this->viewport->registerChild(scene);
	zoomedSceneRoot() = scene;
	tovanui::Object* (*saved)() = SceneZoomController::getActiveSceneRoot;
	SceneZoomController::getActiveSceneRoot = &testSceneRoot;
	this->run("chapter = { scene = { __maxZoomScale = 2 } }");

	this->startDrag(this->slot(1));
	ASSERT_EQ(this->selected(), "b");
	// Near the border before the item has been inside: no panning.
	this->moveTo(Vector2(20.0f, 225.0f));
	this->frame();
	EXPECT_EQ(scene->getPosition(), Vector2(-400.0f, -225.0f));
	EXPECT_EQ(this->pane->getProperty("dragAndDropPanningEnabled"), "0");
	// Inside, then back within 10 % of the left border: the scene moves right by the
	// viewport's width x dt x the depth into the zone / 0.1 each frame.
	this->moveTo(Vector2(400.0f, 225.0f));
	this->frame();
	EXPECT_EQ(this->pane->getProperty("dragAndDropPanningEnabled"), "1");
	this->moveTo(Vector2(20.0f, 225.0f));
	this->frame();
	EXPECT_NEAR(scene->getX(), -400.0f + 800.0f * 0.02f * 0.075f / 0.1f, 0.01f);
	EXPECT_FLOAT_EQ(scene->getY(), -225.0f);
	this->frames(100);
	EXPECT_FLOAT_EQ(scene->getX(), 0.0f) << "held at the clamp";
	EXPECT_FALSE(this->pane->getSelector()->isVisible());
	// Let go outside the viewport: the item is put down, the drag forgotten.
	this->release(Vector2(50.0f, 560.0f));
	this->frame();
	EXPECT_EQ(this->selected(), "");
	EXPECT_EQ(this->pane->getProperty("dragAndDropPanningEnabled"), "0");

	// Not zoomed, or on pc: nothing pans.
	this->setIdiom("pc");
	this->startDrag(this->slot(1));
	this->moveTo(Vector2(400.0f, 225.0f));
	this->frame();
	this->moveTo(Vector2(780.0f, 225.0f));
	this->frames(5);
	EXPECT_FLOAT_EQ(scene->getX(), 0.0f);
	this->release(Vector2(780.0f, 225.0f));
	this->frames(2);

	SceneZoomController::getActiveSceneRoot = saved;
	zoomedSceneRoot() = nullptr;
}

TEST_F(InventoryPaneTest, BadDataIsLoggedAndNeverLeftDangling)
{
	this->pane = this->makePane(300.0f, 100.0f);
	// "items" set directly to a name without its item image: logged, and the list changes.
	{
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
		this->setItems("a,ghost");
		bool said = false;
		for (const std::string& line : log.lines())
		{
			said = said || line.find("no image for the item 'ghost'") != std::string::npos;
		}
		EXPECT_TRUE(said);
	}
	EXPECT_EQ(VariableDictionary::system().get("items").getValue(), "a,ghost");
	EXPECT_NE(this->pane->getItemObject("a"), nullptr);
	// The linked bullet pane and label destroyed by the data first: the pane lets go of them.
	this->makeBulletPane(10);
	tovanui::Label* label = new tovanui::Label("rollover");
	this->root->registerChild(label);
	this->pane->setProperty("bullet_pane", "bp");
	this->pane->setProperty("rollover_label", "rollover");
	this->dataset->destroyObjects(this->dataset->getObject("bp"));
	this->dataset->destroyObjects(label);
	this->moveTo(this->slot(0));
	this->frames(3);
	this->setItems("a,b,c,d");
	EXPECT_EQ(this->pane->getProperty("bullet_pane"), "");
	EXPECT_EQ(this->pane->getProperty("rollover_label"), "");
	// A pane destroyed before the bullet pane it wired: the arrows' clicks reach no one.
	this->makeBulletPane(10);
	this->pane->setProperty("bullet_pane", "bp");
	this->dataset->destroyObjects(this->pane);
	this->click(this->moveToCentre(this->dataset->getObject("bp/right")));
}
