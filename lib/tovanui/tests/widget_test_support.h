#pragma once
// Fixture of the widget tests: the library and the text renderer over a render system that
// also records filled and outlined rectangles, a dataset loaded from a small file with one
// texture of named images, and a journal of the events the widgets fire.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fenro/CacheKey.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>

#include "image_test_support.h"

namespace widgettest
{
	// One rectangle draw: a fill (triangle strip) or an outline (line strip).
	struct RectDraw
	{
		tovan::RenderOperation operation;
		std::vector<tovan::PlainVertex> vertices;
		tovan::Color color;
	};

	class WidgetRenderSystem : public imagetest::RecordingRenderSystem
	{
	public:
		std::vector<RectDraw> rects;

		using imagetest::RecordingRenderSystem::render;
		void render(tovan::RenderOperation operation, tovan::PlainVertex* v, int n, tovan::Color color) override
		{
			this->rects.push_back(RectDraw{ operation, std::vector<tovan::PlainVertex>(v, v + n), color });
		}
	};

	// Writes "<object>:<type>" and the key or text of the trigger into the journal.
	class JournalEvent : public tovanui::Event
	{
	public:
		explicit JournalEvent(const qstr& type) : type(type) { }

		JournalEvent* clone() override { return new JournalEvent(this->type); }
		void execute(tovanui::EventArgs* args) override
		{
			std::string line = args->baseObject->getName() + ":" + this->type;
			if (args->keyCode != 0)
			{
				line += " key " + std::to_string(args->keyCode);
			}
			if (args->string != "")
			{
				line += " text " + args->string;
			}
			journal().push_back(line);
		}

		static std::vector<std::string>& journal()
		{
			static std::vector<std::string> lines;
			return lines;
		}

	private:
		qstr type;
	};

	// The events a button fires.
	const char* const buttonEvents[] = { "HoverStarted", "HoverFinished", "MouseDown", "MouseUp", "Click", "ButtonDown",
		"ButtonUp", "ButtonTrigger", "TextChanged", "TextKeyChanged" };

	class WidgetTest : public imagetest::ImageTest
	{
	protected:
		tovanui::Dataset* ui = nullptr;

		imagetest::RecordingRenderSystem* createSystem() override { return new WidgetRenderSystem(); }
		WidgetRenderSystem* rendering() { return static_cast<WidgetRenderSystem*>(this->system); }

		void SetUp() override
		{
			imagetest::ImageTest::SetUp();
			fenro::init();
			JournalEvent::journal().clear();
			// One texture of four 32 x 16 images and a 64 x 32 one.
			std::filesystem::create_directories(this->path("ui"));
			kelmtest::writePng(this->path("ui/skin.png"), 128, 64);
		}

		void TearDown() override
		{
			imagetest::ImageTest::TearDown();
			fenro::destroy();
		}

		// Loads "ui/ui.dts" holding the skin texture and the objects given.
		tovanui::Dataset* load(const std::string& objects, const std::string& texts = "")
		{
			std::ofstream(this->path("ui/ui.dts")) << "<Dataset>"
				"<Texture filename='skin' load_mode='immediate' prefix_images='false'>"
				"<Image name='normal' rect='0,0,32,16'/><Image name='hover' rect='32,0,32,16'/>"
				"<Image name='pushed' rect='64,0,32,16'/><Image name='disabled' rect='96,0,32,16'/>"
				"<Image name='wide' rect='0,32,64,32'/>"
				"</Texture>" << objects << "</Dataset>";
			if (texts != "")
			{
				std::filesystem::create_directories(this->path("ui/texts"));
				std::ofstream(this->path("ui/texts/texts.txt")) << texts;
			}
			this->ui = new tovanui::Dataset("ui/ui.dts", "ui");
			this->ui->load();
			return this->ui;
		}

		template <typename T> T* object(const qstr& name) { return this->ui->getObject<T>(name); }
		tovanui::Image* image(const qstr& name) { return dynamic_cast<tovanui::Image*>(this->ui->getImage(name)); }

		// Journals the events of the list on the object.
		void listen(tovanui::BaseObject* object)
		{
			for (const char* type : buttonEvents)
			{
				object->registerEvent(type, new JournalEvent(type));
			}
		}

		// The journal since the last call, after running the queued events.
		std::vector<std::string> events()
		{
			if (this->ui != nullptr)
			{
				this->ui->processEvents();
			}
			std::vector<std::string> result = JournalEvent::journal();
			JournalEvent::journal().clear();
			return result;
		}

		// Whether the text renderer was asked to draw exactly this.
		bool drewText(const qstr& text, const qstr& font, const vekta::Rectangle& rect, fenro::Horizontal horizontal,
			fenro::Vertical vertical, const tovan::Color& color, const vekta::Vector2& offset = vekta::Vector2())
		{
			fenro::TextKey key(text, font, rect, horizontal, vertical, color, offset);
			return (fenro::renderer->getTextCache().find(key) != nullptr);
		}

		// Moves the cursor and runs one frame of the dataset.
		void frameAt(float x, float y)
		{
			tovanui::setCursorPosition(vekta::Vector2(x, y));
			this->ui->update(0.0f);
		}
	};
}

using namespace widgettest;
