// One GUI frame of a large tree: 5,000 objects, 2,000 of them animated (movers, rotators,
// scalers, alpha changers and run-time moves), updated and then drawn. Draws go to a render
// system that only counts them, so the figure is the GUI library's own CPU time per frame.
// Goal: under 2 ms. The same frame is also drawn on the real device, to count the driver
// draw calls it takes.
// The widget frame: 2,000 image buttons and labels, half of them hovered or animated, timed
// against the plain-object frame above in the same run (counter "ratio").

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <fenro/Font.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>

#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovanui/tovanui.h>

#include <kelmd3d9/Device.h>

#include "support/GuiDoubles.h"
#include "support/Stage.h"

namespace
{
	using benchsupport::CountingRenderSystem;
	using benchsupport::Quad;

	// A texture with no device: created at once, drawn as nothing.
	class CountingTexture : public tovan::Texture
	{
	public:
		CountingTexture() : tovan::Texture(false) { }
		~CountingTexture() override { this->unload(); }

	protected:
		bool _deviceCreateTexture(unsigned char*, int, Type) override { return true; }
		void _deviceDestroyTexture() override { }
		void _assignFormat() override { }
		Lock _deviceLock(int, int, int, int) override { return Lock(); }
		bool _deviceUnlock(Lock, bool) override { return true; }
		bool _deviceWrite(int, int, int, int, int, int, unsigned char*, int, int, tovan::Image::Format) override { return true; }
	};

	struct Scene
	{
		std::unique_ptr<CountingRenderSystem> system;
		std::vector<std::unique_ptr<tovanui::Object>> objects;
		std::vector<std::unique_ptr<tovanui::Animator>> animators;
		tovanui::Object* root = nullptr;

		// Draws go to the counting render system, or to the one given.
		explicit Scene(tovan::RenderSystem* drawTo = nullptr)
		{
			if (drawTo == nullptr)
			{
				this->system.reset(new CountingRenderSystem());
				this->system->create(tovan::RenderSystem::Options());
				drawTo = this->system.get();
			}
			tovan::renderSystem = drawTo;
			drawTo->setViewport(vekta::Rectangle(0.0f, 0.0f, 1024.0f, 768.0f));
			drawTo->setOrthoProjection(vekta::Rectangle(0.0f, 0.0f, 1024.0f, 768.0f));
			this->root = this->add(nullptr, 0, 0.0f, 0.0f, 1024.0f, 768.0f);
			const char* const types[] = { "MoverX", "Rotator", "ScalerY", "AlphaChanger" };
			int animated = 0;
			// 49 panels of 101 quads (one of 102), plus the panels and the root: 5,000 objects.
			for (int p = 0; p < 49; ++p)
			{
				tovanui::Object* panel = this->add(this->root, (int)this->objects.size(), (p % 7) * 140.0f, (p / 7) * 100.0f,
					130.0f, 90.0f);
				panel->setClip(p % 5 == 0);
				for (int q = 0; q < (p == 0 ? 102 : 101); ++q)
				{
					tovanui::Object* quad = this->add(panel, (int)this->objects.size(), (q % 10) * 13.0f, (q / 10) * 9.0f,
						12.0f, 8.0f);
					if (animated < 2000 && q % 5 < 2)
					{
						if (animated % 10 == 9)
						{
							// Run-time animations, made endless so that every frame has as many.
							tovanui::Animator* animator = quad->moveX(quad->getX() + 10.0f, 0.5f);
							animator->setFunction(tovanui::Animator::SINE);
							animator->setPeriods(-1.0f);
						}
						else
						{
							tovanui::Animator* animator = tovanui::createAnimator(types[animated % 4], "a" + qstr(animated));
							animator->setFunction(tovanui::Animator::SINE);
							animator->setPeriods(-1.0f);
							animator->setAmplitude(animated % 4 == 3 ? 100.0f : 5.0f);
							quad->addChild(animator);
							this->animators.emplace_back(animator);
						}
						++animated;
					}
				}
			}
		}

		~Scene()
		{
			for (auto& animator : this->animators)
			{
				animator->getParent()->removeChild(animator.get());
			}
			for (auto it = this->objects.rbegin(); it != this->objects.rend(); ++it)
			{
				if ((*it)->getParent() != nullptr)
				{
					(*it)->getParent()->removeChild(it->get());
				}
			}
			this->objects.clear();
			if (this->system != nullptr)
			{
				tovan::renderSystem = nullptr;
			}
		}

		tovanui::Object* add(tovanui::Object* parent, int index, float x, float y, float w, float h)
		{
			Quad* quad = new Quad("o" + qstr(index));
			quad->setRect(x, y, w, h);
			quad->setAngle((float)(index % 3));
			this->objects.emplace_back(quad);
			if (parent != nullptr)
			{
				parent->addChild(quad);
			}
			return quad;
		}
	};
}

namespace
{
	// 40 panels of 25 image buttons and 25 labels. Buttons 0..499 hold the focus index of the
	// focused object, so they are hovered (half with a hover image, half glowing); every
	// second label moves.
	struct WidgetScene
	{
		// Owns its render texture.
		std::unique_ptr<tovanui::Texture> texture;
		tovanui::Dataset* dataset = nullptr;
		tovanui::Object* root = nullptr;
		int widgets = 0;

		WidgetScene()
		{
			tovan::Texture* renderTexture = new CountingTexture();
			renderTexture->create(64, 64, tovan::Color(255, 255, 255), tovan::Image::RGBA, tovan::Texture::MANAGED);
			this->texture.reset(new tovanui::Texture("skin", renderTexture, false));
			this->dataset = new tovanui::Dataset("", "bench");
			tovanui::Image* normal = new tovanui::Image(this->texture.get(), "normal", vekta::Rectangle(0.0f, 0.0f, 32.0f, 16.0f));
			tovanui::Image* hover = new tovanui::Image(this->texture.get(), "hover", vekta::Rectangle(32.0f, 0.0f, 32.0f, 16.0f));
			this->dataset->registerImage(normal);
			this->dataset->registerImage(hover);
			this->root = new tovanui::Container("root");
			this->root->setRect(0.0f, 0.0f, 1024.0f, 768.0f);
			this->dataset->registerObjects(this->root);
			tovanui::Container* focus = new tovanui::Container("focus");
			focus->setRect(1020.0f, 760.0f, 2.0f, 2.0f);
			focus->setFocusIndex(1);
			this->root->registerChild(focus);
			int buttons = 0;
			int labels = 0;
			for (int p = 0; p < 40; ++p)
			{
				tovanui::Container* panel = new tovanui::Container("panel" + qstr(p));
				panel->setRect((p % 8) * 126.0f, (p / 8) * 150.0f, 124.0f, 148.0f);
				this->root->registerChild(panel);
				for (int i = 0; i < 25; ++i)
				{
					tovanui::ImageButton* button = new tovanui::ImageButton("button" + qstr(buttons));
					button->setRect((i % 5) * 24.0f, (i / 5) * 14.0f, 22.0f, 12.0f);
					panel->registerChild(button);
					button->setImage(normal);
					if (buttons < 500)
					{
						button->setFocusIndex(1);
						if (buttons % 2 == 0)
						{
							button->setHoverImage(hover);
						}
					}
					++buttons;
					tovanui::Label* label = new tovanui::Label("label" + qstr(labels));
					label->setRect((i % 5) * 24.0f, 74.0f + (i / 5) * 14.0f, 22.0f, 12.0f);
					panel->registerChild(label);
					label->setFont("bench");
					label->setText("Item " + qstr(labels));
					if (labels % 2 == 0)
					{
						tovanui::Animator* animator = label->moveX(label->getX() + 4.0f, 0.5f);
						animator->setFunction(tovanui::Animator::SINE);
						animator->setPeriods(-1.0f);
					}
					++labels;
				}
			}
			this->widgets = buttons + labels;
			this->dataset->focus(focus);
		}

		~WidgetScene()
		{
			delete this->dataset;
		}
	};

	double secondsOf(const std::function<void()>& work)
	{
		auto start = std::chrono::steady_clock::now();
		work();
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}
}

static void BM_WidgetFrame(benchmark::State& state)
{
	tovanui::init();
	fenro::init();
	fenro::renderer->registerFont(new benchsupport::PlainFont(18.0f));
	{
		Scene bare;
		WidgetScene widgets;
		double bareSeconds = 0.0;
		double widgetSeconds = 0.0;
		for (auto _ : state)
		{
			widgetSeconds += secondsOf([&]
			{
				widgets.dataset->update(1.0f / 60.0f);
				widgets.root->drawTree();
			});
			bareSeconds += secondsOf([&]
			{
				bare.root->update(1.0f / 60.0f);
				bare.root->drawTree();
			});
		}
		double frames = (double)state.iterations();
		state.counters["widgets"] = (double)widgets.widgets;
		state.counters["widget_ms"] = widgetSeconds * 1000.0 / frames;
		state.counters["plain_5000_ms"] = bareSeconds * 1000.0 / frames;
		state.counters["ratio"] = (bareSeconds > 0.0 ? widgetSeconds / bareSeconds : 0.0);
	}
	fenro::destroy();
	tovanui::destroy();
}
BENCHMARK(BM_WidgetFrame)->Unit(benchmark::kMillisecond);

static void BM_GuiFrame(benchmark::State& state)
{
	tovanui::init();
	{
		Scene scene;
		for (auto _ : state)
		{
			scene.root->update(1.0f / 60.0f);
			scene.root->drawTree();
		}
		state.counters["objects"] = (double)scene.objects.size();
		state.counters["animators"] = (double)scene.animators.size() + 200.0;
		state.counters["vertices/frame"] = benchmark::Counter((double)scene.system->vertices,
			benchmark::Counter::kAvgIterations);
	}
	tovanui::destroy();
}
BENCHMARK(BM_GuiFrame)->Unit(benchmark::kMillisecond);

// The same frame drawn on the device and shown: the driver draw calls it takes.
static void BM_GuiFrameOnDevice(benchmark::State& state)
{
	benchsupport::Stage stage("gui_update", 1024, 768);
	kelmd3d9::Device* device = stage.system->getDevice();
	tovanui::init();
	{
		Scene scene(stage.system);
		const uint64_t before = device->getDrawCallCount();
		for (auto _ : state)
		{
			stage.system->clear(true, false);
			scene.root->update(1.0f / 60.0f);
			scene.root->drawTree();
			stage.system->presentFrame();
		}
		state.counters["draw_calls/frame"] = benchmark::Counter((double)(device->getDrawCallCount() - before),
			benchmark::Counter::kAvgIterations);
	}
	tovanui::destroy();
}
BENCHMARK(BM_GuiFrameOnDevice)->Unit(benchmark::kMillisecond);
