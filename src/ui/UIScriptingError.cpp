// The scripting-error screen: an overlay built in code inside the user-interface dataset that
// shows a script failure with its stack trace, and lets the player quit or continue.
#include <algorithm>
#include <cmath>

#include <fenro/Font.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <quarn/qlog.h>
#include <tovan/SystemInfo.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Label.h>
#include <tovanui/MemberCallbackEvent.h>
#include <tovanui/TextImageButton.h>
#include <tovanui/tovanuiMain.h>

#include "Session.h"
#include "debug/DebugServices.h"
#include "lua/LuaInterface.h"
#include "ui/CodeObjects.h"
#include "ui/UI.h"

static const char* errorRootName = "kelm_ui_error_bg";
static const int errorZOrder = 5000;

class UI::ErrorScreen : public tovanui::ImageBox
{
public:
	explicit ErrorScreen(const qstr& name) : tovanui::ImageBox(name) { }
	~ErrorScreen() override
	{
		if (this->owner != nullptr)
		{
			this->owner->errorScreen = nullptr;
		}
	}

	UI* owner = nullptr;
};

tovanui::Object* UI::getErrorScreen()
{
	// Unregistered, or with the interface on another dataset, it is not up.
	if (this->errorScreen == nullptr || this->dataset == nullptr || this->errorScreen->getDataset() != this->dataset)
	{
		return nullptr;
	}
	return this->errorScreen;
}

void UI::releaseErrorScreen()
{
	if (this->errorScreen != nullptr)
	{
		this->errorScreen->owner = nullptr;
		this->errorScreen = nullptr;
	}
}

bool UI::isErrorScreenShown()
{
	return (this->getErrorScreen() != nullptr);
}

qstr UI::makeErrorText(const qstr& message, bool warning)
{
	qstr text = message;
	qstr head;
	qstr tail;
	if (message.split("\nstack traceback:\n", head, tail))
	{
		qstr trace = tail;
		qstr context;
		tail.split("Context: ", trace, context);
		text = "[x:1.3]" + head + "[/x]\n\n[c:00FF00]STACK TRACE[/c]\n" + trace + "[c:00FF00]-----------------[/c]\nContext: " + context;
	}
	text = text.replaced("Context:", "[c:FFFF00]Context:[/c]").replaced("C++ file:", "[c:FFFF00]C++ file:[/c]");
	if (warning)
	{
		text = text.replaced("WARNING: ", "") + "\n[c:00FF00]-----------------[/c]\n[c:00FFFF]This is a 'Warning Error'. It's not a critical"
			" issue so it won't show up in a Release build, however you should treat it as seriously as any other error.[/c]";
	}
	return text;
}

// The scale of the "debug" font that makes a body line about a fifth of an inch tall on the
// display, whatever the root's scaling. A font or display that reports no size gives 1.
static float computeTextScale(tovanui::Object* root)
{
	fenro::Font* font = fenro::renderer->getFont("debug");
	float dpi = tovan::getSystemInfo().displayDpi;
	float denominator = root->getScale().y * (font != nullptr ? font->getHeight() : 0.0f);
	float scale = 0.2f * dpi / denominator;
	return (std::isfinite(scale) && scale > 0.0f ? scale : 1.0f);
}

// An object of a widget class through its factory: the scroll widgets are reached by class name.
static tovanui::Object* makeObjectOfClass(tovanui::Dataset* dataset, const qstr& className, const qstr& name, float x, float y,
	float width, float height)
{
	if (!tovanui::objectFactories.hasKey(className))
	{
		throw quarn::exception("no object factory for " + className, __FILE__, __LINE__);
	}
	tovanui::Object* object = tovanui::objectFactories[className](name);
	object->setRect(x, y, width, height);
	dataset->registerObjects(object);
	return object;
}

void UI::showScriptingError(const qstr& message)
{
	bool warning = (message.find("WARNING: ") != qstr::npos);
	qlog::write("scripting", (warning ? message : "Scripting Error: " + message));
	// Another object holding the name keeps the overlay out, as it always did.
	if (this->isErrorScreenShown() || (this->dataset != nullptr && this->dataset->findOwnObject(errorRootName) != nullptr))
	{
		return;
	}
	try
	{
		if (this->dataset == nullptr || this->root == nullptr)
		{
			throw quarn::exception("the user-interface dataset does not exist yet", __FILE__, __LINE__);
		}
		DebugUI::createDebugFont();
		tovanui::Dataset* dataset = this->dataset;
		float rootW = this->root->getWidth();
		float rootH = this->root->getHeight();
		float s = computeTextScale(this->root);
		qstr bodyFont = qsprintf("debug:%f", s);
		qstr titleFont = qsprintf("debug:%f", 1.5f * s);
		float bw = std::min(1.5f * fenro::renderer->getTextWidth(bodyFont, "Quit Game"), 0.45f * rootW);
		float bh = std::min(1.5f * fenro::renderer->getTextHeight(bodyFont, "Quit Game", 1000000.0f), 0.17f * rootH);

		ErrorScreen* background = UIObjects::create<ErrorScreen>(dataset, errorRootName, 0.0f, 0.0f, rootW, rootH);
		// A background of an earlier dataset, still alive, no longer tells this object.
		this->releaseErrorScreen();
		background->owner = this;
		this->errorScreen = background;
		background->setImageByName("0x000000AF");
		background->setZOrder(errorZOrder);
		// Whatever the game raises, now or later, stays under the screen: its loading picture, a
		// box it opens, anything at the highest z-order.
		background->setLayer(UI::errorScreenLayer);
		UIObjects::anchorAllSides(background);
		this->root->addChild(background);

		tovanui::Label* title = UIObjects::create<tovanui::Label>(dataset, "kelm_ui_error_bg/title", 0.0f, 0.0f, rootW, 0.17f * rootH);
		title->setHorzFormatting(fenro::Horizontal::CENTER_WRAPPED);
		title->setText(warning ? "Warning!" : "Scripting Error!");
		title->setFont(titleFont);
		title->setTextColor(tovan::Color(warning ? "0x00FFFF" : "0xFFFF00"));
		background->addChild(title);

		vekta::Rectangle labelRect(0.05f * rootW, 0.175f * rootH, 0.9f * rootW, 0.82f * rootH - 1.5f * bh);
		tovanui::Label* label = UIObjects::create<tovanui::Label>(dataset, "kelm_ui_error_bg/label", labelRect.x, labelRect.y, labelRect.width,
			labelRect.height);
		label->setHorzFormatting(fenro::Horizontal::LEFT_WRAPPED);
		label->setFont(bodyFont);

		qstr text = UI::makeErrorText(message, warning);
		float textHeight = fenro::renderer->getTextHeight(bodyFont, text, labelRect.width);
		if (textHeight > labelRect.height)
		{
			tovanui::Container* container = UIObjects::create<tovanui::Container>(dataset, "kelm_ui_error_bg/container", labelRect.x, labelRect.y,
				labelRect.width, labelRect.height);
			tovanui::Object* area = makeObjectOfClass(dataset, "ScrollArea", "kelm_ui_error_bg/scrollarea", 0.0f, 0.0f, labelRect.width,
				textHeight);
			area->setProperty("allow_drag", "1");
			tovanui::Object* bar = makeObjectOfClass(dataset, "ScrollBarV", "kelm_ui_error_bg/scrollbar", labelRect.width, 0.0f,
				0.01f * rootW, labelRect.height);
			bar->setColor(tovan::Color("FFFFFF"));
			bar->setProperty("use_fading", "0");
			label->setRect(0.0f, 0.0f, labelRect.width, textHeight);
			container->addChild(area);
			container->addChild(bar);
			area->addChild(label);
			background->addChild(container);
		}
		else
		{
			background->addChild(label);
		}
		label->setText(text);

		float buttonY = rootH - 1.5f * bh;
		tovanui::TextImageButton* quit = UIObjects::create<tovanui::TextImageButton>(dataset, "kelm_ui_error_bg/quit", 0.48f * rootW - bw, buttonY,
			bw, bh);
		quit->setText("Quit Game");
		quit->setBackgroundColor(tovan::Color("0000007F"));
		quit->setFont(bodyFont);
		quit->registerEvent(tovanui::Event::Click, new tovanui::MemberCallbackEvent<UI>(this, &UI::quitFromErrorScreen));
		background->addChild(quit);

		tovanui::TextImageButton* resume = UIObjects::create<tovanui::TextImageButton>(dataset, "kelm_ui_error_bg/continue", 0.52f * rootW,
			buttonY, bw, bh);
		resume->setText("Continue");
		resume->setBackgroundColor(tovan::Color("0000007F"));
		resume->setFont(bodyFont);
		resume->registerEvent(tovanui::Event::Click, new tovanui::MemberCallbackEvent<UI>(this, &UI::hideScriptingError));
		background->addChild(resume);
		// Within an input event the game lets go when the event is over (runGameEvent).
		if (this->gameEventDepth == 0)
		{
			this->cancelGameInput();
		}
	}
	catch (const quarn::exception& e)
	{
		Session::showFatalMessageBox("KELM ERROR!", e.getMessage());
	}
}

void UI::quitFromErrorScreen(tovanui::EventArgs*)
{
	this->execute("kelm.endProgram()");
}

void UI::hideScriptingError(tovanui::EventArgs*)
{
	tovanui::Object* background = this->getErrorScreen();
	if (background != nullptr)
	{
		this->dataset->destroyObjects(background);
		// Input may come before the next frame looks again: what lay under the pointer was the
		// screen, now gone.
		UI::forgetObjectsUnderCursor();
	}
	this->cancelScenePresses();
}
