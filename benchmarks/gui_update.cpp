// One GUI frame of a large tree: 5,000 objects, 2,000 of them animated (movers, rotators,
// scalers, alpha changers and run-time moves), updated and then drawn. Draws go to a render
// system that only counts them, so the figure is the GUI library's own CPU time per frame.
// Goal: under 2 ms. The same frame is also drawn on the real device, to count the driver
// draw calls it takes.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovanui/tovanui.h>

#include <kelmd3d9/Device.h>

#include "../lib/tovan/testsupport/NullRenderSystem.h"
#include "support/Stage.h"

namespace
{
	class CountingRenderSystem : public NullRenderSystem
	{
	public:
		long long vertices = 0;

		CountingRenderSystem() : NullRenderSystem("Counting") { }

		void render(tovan::RenderOperation, tovan::ColoredTexturedVertex*, int n) override { this->vertices += n; }
		void render(tovan::RenderOperation, tovan::ColoredVertex*, int n) override { this->vertices += n; }
		void render(tovan::RenderOperation, tovan::TexturedVertex*, int n, tovan::Color) override { this->vertices += n; }
		void render(tovan::RenderOperation, tovan::TexturedVertex*, int n) override { this->vertices += n; }
		void render(tovan::RenderOperation, tovan::PlainVertex*, int n, tovan::Color) override { this->vertices += n; }
		void render(tovan::RenderOperation, tovan::PlainVertex*, int n) override { this->vertices += n; }
	};

	// Paints its rectangle in its draw colour, as a coloured quad widget does.
	class Quad : public tovanui::Object
	{
	public:
		Quad(const qstr& name) : tovanui::Object(name) { }

		void draw() override { tovan::renderSystem->drawFilledRect(this->getDrawRect(), this->getDrawColor()); }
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
