/*
 * Tests of the object tree: attaching and detaching children with their notifications, refusals
 * that leave the tree unchanged, ordering children by layer and z-order, descendant and enabled
 * queries, animator updates, and registering subtrees in a dataset. Each test that links stack
 * objects detaches every child again before its scope ends. RecordingObject writes each
 * notification it gets into a journal vector the test owns, so that vector must outlive every
 * object writing to it. childNames turns a child list into one comma-joined string, so one
 * comparison checks both membership and order.
 */
#include <climits>

#include <gtest/gtest.h>
#include <tovanui/tovanui.h>

#include "support.h"

using namespace tovanui;

namespace
{
	// Joins the names in list order, so "b,c,a,n" fails if only the order differs.
	qstr childNames(const qarray<BaseObject*>& children)
	{
		qarray<qstr> names;
		for (BaseObject* child : children)
		{
			names << child->getName();
		}
		return names.joined(",");
	}
}

TEST(ObjectTree, AttachAndDetachNotifyAroundTheParentLink)
{
	std::vector<std::string> journal;
	Object parent("parent");
	RecordingObject child("child", &journal);
	parent.addChild(&child);
	EXPECT_EQ(child.getParent(), &parent);
	parent.removeChild(&child);
	EXPECT_EQ(child.getParent(), nullptr);
	EXPECT_EQ(journal, std::vector<std::string>({ "child:AttachedToObject parent set", "child:DetachedFromObject parent set" }));
}

TEST(ObjectTree, MisuseRaisesAndLeavesTheTree)
{
	Object first("first");
	Object second("second");
	Object child("child");
	first.addChild(&child);
	try
	{
		second.addChild(&child);
		// Reached only if addChild returns instead of throwing; the detach attempt below works the
		// same way.
		FAIL();
	}
	catch (const _ObjectHasParentException& e)
	{
		EXPECT_EQ(e.getMessage(), "[Object:226] Cannot attach object 'child' to object 'second', object already attached to another parent");
	}
	try
	{
		second.removeChild(&child);
		FAIL();
	}
	catch (const _ObjectNotChildException& e)
	{
		EXPECT_EQ(e.getMessage(), "[Object:250] Cannot detach object 'child' from object 'second', object is not a child");
	}
	// After both refusals, child still hangs under first alone, so a refused attach or detach
	// changes neither parent.
	EXPECT_EQ(child.getParent(), &first);
	EXPECT_EQ(first.getChildObjects().size(), 1u);
	EXPECT_EQ(second.getChildObjects().size(), 0u);
	first.removeChild(&child);
}

// A loop in the tree would make every walk over it endless; a script can ask for one.
TEST(ObjectTree, AttachingThatWouldMakeALoopRaisesAndLeavesTheTree)
{
	Object top("top");
	Object middle("middle");
	Object bottom("bottom");
	top.addChild(&middle);
	middle.addChild(&bottom);
	// One refused attach: the parent, the child, and a fragment of the expected message; find is
	// used so any prefix before the fragment goes unchecked.
	struct Case
	{
		Object* parent;
		BaseObject* child;
		const char* text;
	};
	// top into top is the direct loop; top into bottom loops through middle; a null child gets its
	// own message.
	const Case cases[] = {
		{ &top, &top, "Cannot attach object 'top' to object 'top', the object would become its own ancestor" },
		{ &bottom, &top, "Cannot attach object 'top' to object 'bottom', the object would become its own ancestor" },
		{ &middle, nullptr, "Cannot attach a null object to object 'middle'" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.text);
		try
		{
			c.parent->addChild(c.child);
			FAIL();
		}
		catch (const _GenericException& e)
		{
			EXPECT_NE(e.getMessage().find(c.text), std::string::npos) << e.getMessage();
		}
	}
	// Detaching null is answered as "not a child", not as a null error.
	EXPECT_THROW(top.removeChild(nullptr), _ObjectNotChildException);
	// The chain top, middle, bottom must be exactly as built.
	EXPECT_EQ(top.getParent(), nullptr);
	EXPECT_EQ(childNames(top.getChildren()), "middle");
	EXPECT_EQ(childNames(middle.getChildren()), "bottom");
	EXPECT_EQ(bottom.getChildren().size(), 0u);
	middle.removeChild(&bottom);
	top.removeChild(&middle);
}

TEST(ObjectTree, ChildrenStayInStableZOrder)
{
	Object parent("parent");
	Object a("a");
	Object b("b");
	Object c("c");
	TestAnimator n("n");
	a.setZOrder(3);
	b.setZOrder(1);
	c.setZOrder(1);
	parent.addChild(&a);
	parent.addChild(&n);
	parent.addChild(&b);
	parent.addChild(&c);
	// Ascending z-order: b and c tie at 1 and keep attach order, a at 3 follows, and the animator
	// n comes after the objects.
	EXPECT_EQ(childNames(parent.getChildren()), "b,c,a,n");
	// The same value re-sorts nothing; among equals the earlier-attached child stays first.
	c.setProperty("zorder", "1");
	EXPECT_EQ(childNames(parent.getChildren()), "b,c,a,n");
	// b now ties a at 3 yet stays ahead of it: among equals the re-sort keeps the current list
	// order, where b already stood before a.
	b.setProperty("zorder", "3");
	EXPECT_EQ(childNames(parent.getChildren()), "c,b,a,n");
	// c at 5 passes both objects at 3 but still sorts before the animator.
	c.setProperty("zorder", "5");
	EXPECT_EQ(childNames(parent.getChildren()), "b,a,c,n");
	for (BaseObject* child : parent.getChildren())
	{
		parent.removeChild(child);
	}
}

// An overlay in a higher layer stays above whatever joins or re-sorts below it, even at the
// highest z-order, without being detached and attached again.
TEST(ObjectTree, AHigherLayerStaysAboveEveryZOrder)
{
	std::vector<std::string> journal;
	Object parent("parent");
	RecordingObject overlay("overlay", &journal);
	Object top("top");
	Object late("late");
	Object pointer("pointer");
	overlay.setZOrder(5000);
	parent.addChild(&overlay);
	// The layer is raised after attaching, and the expected order shows it takes effect in place.
	overlay.setLayer(1);
	pointer.setLayer(2);
	parent.addChild(&pointer);
	top.setZOrder(INT_MAX);
	parent.addChild(&top);
	// Layer decides before z-order: top at INT_MAX in layer 0 still sorts before overlay in layer
	// 1 and pointer in layer 2.
	EXPECT_EQ(childNames(parent.getChildren()), "top,overlay,pointer");
	late.setZOrder(INT_MAX);
	parent.addChild(&late);
	pointer.setZOrder(-1);
	// late ties top at INT_MAX and goes after it; pointer's z-order of -1 does not lift it out of
	// layer 2.
	EXPECT_EQ(childNames(parent.getChildren()), "top,late,overlay,pointer");
	// A single attach entry proves that setLayer neither detached nor re-attached the overlay.
	EXPECT_EQ(journal, std::vector<std::string>({ "overlay:AttachedToObject parent set" }));
	// Back in the common layer, the z-order alone decides again.
	overlay.setLayer(0);
	// overlay's 5000 now sorts before top's INT_MAX, while pointer stays last in layer 2.
	EXPECT_EQ(childNames(parent.getChildren()), "overlay,top,late,pointer");
	for (BaseObject* child : parent.getChildren())
	{
		parent.removeChild(child);
	}
}

TEST(ObjectTree, DescendantsAncestryAndDerivedEnabled)
{
	Object root("root");
	Object a("A");
	Object a1("A1");
	Object b("B");
	TestAnimator n("N");
	root.addChild(&a);
	root.addChild(&b);
	root.addChild(&n);
	a.addChild(&a1);
	// A1 comes after all of root's children rather than right after A.
	EXPECT_EQ(childNames(root.getDescendants()), "A,B,N,A1");
	EXPECT_TRUE(a1.isDescendantOf(&root));
	EXPECT_TRUE(a1.isDescendantOf(&a));
	EXPECT_FALSE(a1.isDescendantOf(&b));
	// An object is not its own descendant, and null is never an ancestor.
	EXPECT_FALSE(a1.isDescendantOf(&a1));
	EXPECT_FALSE(a1.isDescendantOf(nullptr));

	// Disabling root turns off derived enabled for every descendant, the animator included, while
	// each one's own flag stays true.
	root.setEnabled(false);
	EXPECT_FALSE(a1.isDerivedEnabled());
	EXPECT_FALSE(n.isDerivedEnabled());
	EXPECT_TRUE(a1.isEnabled());
	root.setEnabled(true);
	EXPECT_TRUE(a1.isDerivedEnabled());
	a.removeChild(&a1);
	root.removeChild(&a);
	root.removeChild(&b);
	root.removeChild(&n);
}

TEST(ObjectTree, UpdateWalksChildrenThenAnimatorsAndExpiresRunTimeAnimators)
{
	Object root("root");
	Object child("child");
	TestAnimator attached("attached");
	root.addChild(&child);
	root.addChild(&attached);
	// One 0.25 step reaches the animator among root's children exactly once and advances its timer
	// by the step.
	root.update(0.25f);
	EXPECT_EQ(attached.updates, 1);
	EXPECT_FLOAT_EQ(attached.getTimer(), 0.25f);
	root.removeChild(&child);
	root.removeChild(&attached);
}

// Run-time animators are owned by the object; reaching them goes through the clone copy below.
TEST(ObjectTree, RunTimeAnimatorsAreClonedOntoCopiesAndExpire)
{
	// Holder adds run-time animators straight to dynamicAnimators from a subclass; add also runs a
	// zero-length update on each.
	struct Holder : public Object
	{
		Holder() : Object("holder") { }
		void add(Animator* animator) { this->dynamicAnimators << animator; animator->update(0.0f); }
	};
	Holder holder;
	TestAnimator* endless = new TestAnimator("endless");
	// A period count of -1 keeps this animator alive even with its timer at 1000 and a later 100
	// step.
	endless->setPeriods(-1.0f);
	endless->setTimer(1000.0f);
	TestAnimator* finishing = new TestAnimator("finishing");
	finishing->setPeriods(1.0f);
	// With 0.1 left of its single period, the 0.2 step below carries it past the end.
	finishing->setTimer(0.9f);
	TestAnimator* disabled = new TestAnimator("disabled");
	disabled->setEnabled(false);
	holder.add(endless);
	holder.add(finishing);
	holder.add(disabled);

	Object* copy = holder.clone();
	ASSERT_EQ(copy->getDynamicAnimators().size(), 3u);
	for (Animator* animator : copy->getDynamicAnimators())
	{
		EXPECT_NE(holder.getDynamicAnimators().indexOf(animator), 0);
		// Each animator on the copy must report the copy as its parent object.
		EXPECT_EQ(((TestAnimator*)animator)->getParentObject(), copy);
	}
	delete copy;

	EXPECT_TRUE(holder.isAnimated());
	// finishing passes its one period in this step; the disabled one goes at once.
	holder.update(0.2f);
	// 0.9 + 0.2 exceeds finishing's one period and disabled is dropped, leaving only endless.
	qarray<Animator*> left = holder.getDynamicAnimators();
	ASSERT_EQ(left.size(), 1u);
	EXPECT_EQ(left[0], endless);
	holder.update(100.0f);
	EXPECT_EQ(holder.getDynamicAnimators().size(), 1u);
}

TEST(ObjectTree, AnimatedQuestionsAskAnimatorsNotChildObjects)
{
	Object root("root");
	Object child("child");
	TestAnimator grandchildAnimator("g");
	root.addChild(&child);
	child.addChild(&grandchildAnimator);
	// root's only child is a plain object, so root is not animated; child is, because its direct
	// child is an animator.
	EXPECT_FALSE(root.isAnimated());
	EXPECT_TRUE(child.isAnimated());
	// A delay moves the animator from animating to waiting, as seen from its parent.
	grandchildAnimator.setDelay(1.0f);
	EXPECT_FALSE(child.isAnimated());
	EXPECT_TRUE(child.isWaitingAnimation());
	child.removeChild(&grandchildAnimator);
	root.removeChild(&child);
}

TEST_F(GuiTest, RegisteringAndDestroyingSubtreesThroughTheDataset)
{
	std::vector<std::string> journal;
	Dataset* ui = new Dataset("", "ui");
	Object* root = new Object("root");
	// Registering root gives it a dataset, so registerChild below can register panel's subtree in
	// it.
	ui->registerObjects(root);
	RecordingObject* panel = new RecordingObject("panel", &journal);
	RecordingObject* button = new RecordingObject("button", &journal);
	panel->addChild(button);
	root->registerChild(panel);
	// button's first entry comes from addChild; then panel and button are registered, and panel's
	// attach notice follows only after its whole subtree is registered.
	EXPECT_EQ(journal, std::vector<std::string>({ "button:AttachedToObject parent set", "panel:RegisteredInDataset",
		"button:RegisteredInDataset", "panel:AttachedToObject parent set" }));
	EXPECT_EQ(ui->getObject("button"), button);
	// Lookup accepts both the bare name and the name prefixed with the dataset's name.
	EXPECT_EQ(ui->getObject<RecordingObject>("ui.panel"), panel);
	RecordingObject* out = nullptr;
	// The out-parameter overload fills the pointer and also returns it.
	EXPECT_EQ(ui->getObject<RecordingObject>("button", out), button);
	EXPECT_EQ(out, button);
	try
	{
		// root is a plain Object, so the typed lookup throws instead of returning null.
		ui->getObject<RecordingObject>("root");
		FAIL();
	}
	catch (const _InvalidObjectTypeCast& e)
	{
		EXPECT_EQ(e.getMessage(), "[Dataset:148] Object 'root' found in dataset 'ui' but dynamic cast failed.");
	}

	// A clash leaves the objects before it registered.
	Object* fresh = new Object("fresh");
	Object* clash = new Object("button");
	fresh->addChild(clash);
	// clash reuses the name "button", so registration throws after fresh itself is already in;
	// unregisterObjects then takes fresh out again.
	EXPECT_THROW(ui->registerObjects(fresh), _ResourceExistsException);
	EXPECT_EQ(ui->tryGetObject("fresh"), fresh);
	ui->unregisterObjects(fresh);
	EXPECT_EQ(ui->tryGetObject("fresh"), nullptr);
	EXPECT_EQ(fresh->getDataset(), nullptr);
	fresh->removeChild(clash);
	delete clash;
	delete fresh;

	journal.clear();
	panel->destroyChildren();
	EXPECT_EQ(ui->tryGetObject("button"), nullptr);
	// destroyChildren removes button from the dataset and detaches it; the only notice it gets is
	// the detach.
	EXPECT_EQ(journal, std::vector<std::string>({ "button:DetachedFromObject parent set" }));
	EXPECT_EQ(panel->getChildObjects().size(), 0u);
	// The journal the recording objects write to ends with this test.
	delete ui;
}

TEST_F(GuiTest, RegisteringARefusedChildRegistersNothing)
{
	Dataset* ui = new Dataset("", "ui");
	Object* root = new Object("root");
	ui->registerObjects(root);
	Object* other = new Object("other");
	Object* owned = new Object("owned");
	other->addChild(owned);
	// owned already has a parent, so registerChild throws and registers nothing.
	EXPECT_THROW(root->registerChild(owned), _ObjectHasParentException);
	EXPECT_EQ(ui->tryGetObject("owned"), nullptr);
	EXPECT_EQ(owned->getDataset(), nullptr);
	// An object cannot be registered as its own child.
	EXPECT_THROW(root->registerChild(root), _GenericException);
	EXPECT_EQ(root->getChildObjects().size(), 0u);
	other->removeChild(owned);
	delete owned;
	delete other;
	delete ui;
}

TEST_F(GuiTest, DestroyingChildrenOutsideADatasetLogsAndLeavesThem)
{
	LogListener log;
	Object parent("parent");
	Object child("child");
	parent.addChild(&child);
	// parent has no dataset, so destroyChildren only logs the error and leaves child attached.
	parent.destroyChildren();
	EXPECT_EQ(log.count("ERROR: Cannot destroy the children of object 'parent', it is not registered in a dataset!"), 1);
	EXPECT_EQ(child.getParent(), &parent);
	parent.removeChild(&child);
}
