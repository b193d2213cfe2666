// 20,000 live particles in 4 emitters of one loaded system, updated and drawn every frame
// into a render system that only counts its calls, against the same work done by a bare
// loop over plain arrays. Prints the frame's CPU time of both, their ratio (ours / bare) and
// the draw calls per emitter.

#include <benchmark/benchmark.h>

#include "support/Smoke.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <quarn/qlog.h>
#include <quarn/qrandom.h>
#include <tovanparticle/tovanparticle.h>

#include "../lib/tovanui/fuzz/fuzz_support.h"
#include "support/ThreadCpu.h"

namespace
{
	// Must match the four Emitter entries in systemFile: drawCallsPerEmitter divides by it, and
	// BM_BareLoop builds this many rings.
	const int EmitterCount = 4;
	// Equals each emitter's limit in systemFile, and sizes each bare ring. Since wanted is capped
	// at PerEmitter - count, a ring never overflows.
	const int PerEmitter = 5000;
	const float FrameTime = 1.0f / 60.0f;

	// The override neither rasterises nor calls the base, so the measured time is only the CPU
	// work that builds vertices and issues draws.
	class CountingRenderSystem : public MemoryRenderSystem
	{
	public:
		// Reset to zero before the measured frames, so it counts only their draws.
		long drawCalls = 0;
		long vertices = 0;

		void render(tovan::RenderOperation, tovan::ColoredTexturedVertex*, int n) override
		{
			++this->drawCalls;
			this->vertices += n;
		}
	};

	// Keyed "library" and "bare". Each benchmark fills its key, and main reads both after all
	// benchmarks have run.
	std::map<std::string, double> cpuPerFrame;
	double drawCallsPerEmitter = 0.0;
	long liveParticles = 0;

	// Four emitters each keeping 5,000 particles alive (2 s of life at 2,500 a second), under a
	// fade, gravity and a scale curve; two of them turn their quads.
	const char* const systemFile =
		"<ps name='bench'>"
		" <Texture filename='dot.png' name='dot'/>"
		" <Affector type='ColorChanger' name='fade' start_color='FFC080FF' end_color='FF000000'/>"
		" <Affector type='LinearForce' name='gravity' direction='0,40,0'/>"
		" <Affector type='Scaler' name='shrink' start_scale='1' end_scale='0.2'/>"
		" <Space name='s' pre_update='5'>"
		"  <Affector reference='fade'/><Affector reference='gravity'/><Affector reference='shrink'/>"
		"  <Emitter name='e1' type='Box' dimensions='200,20,0' position='-200,0,0' emission_rate='2500' limit='5000' life='2' direction='-10,-60,0;10,-20,0'><Texture reference='dot'/></Emitter>"
		"  <Emitter name='e2' type='Sphere' dimensions='100,100,0' position='200,0,0' emission_rate='2500' limit='5000' life='2' angle='0;360'><Texture reference='dot'/></Emitter>"
		"  <Emitter name='e3' type='Cylinder' dimensions='100,50,100' position='0,-150,0' emission_rate='2500' limit='5000' life='2' blend_mode='add'><Texture reference='dot'/></Emitter>"
		"  <Emitter name='e4' type='Point' position='0,150,0' emission_rate='2500' limit='5000' life='2' direction='-50,-50,0;50,50,0' angle='0;90'><Texture reference='dot'/></Emitter>"
		" </Space>"
		"</ps>";

	// The constructor writes a temporary game folder, points resource lookup at it, installs the
	// counting render system and seeds qrand with 7. Both benchmarks start from the same files and
	// the same random sequence.
	struct Stage
	{
		CountingRenderSystem* system;

		Stage()
		{
			if (qlog::tagFilter.size() == 0)
			{
				qlog::tagFilter.push_back("particles-benchmark");
			}
			char pattern[] = "/tmp/kelm-particle-bench-XXXXXX";
			// If mkdtemp fails, the files go straight into /tmp.
			std::string folder = (mkdtemp(pattern) != nullptr ? pattern : "/tmp");
			datasetfuzz::writeFile(folder, "fx/dot.png", makePng(8, 8));
			datasetfuzz::writeFile(folder, "fx/bench.xml", systemFile);
			quarn::Resource::setCwd(folder);
			// Adds ".png" only to an empty list, so the second benchmark's Stage does not add it
			// twice.
			if (tovan::textureExtensions.size() == 0)
			{
				tovan::textureExtensions.push_back(".png");
			}
			this->system = new CountingRenderSystem();
			tovan::renderSystem = this->system;
			this->system->create(tovan::RenderSystem::Options());
			quarn::qsrand(7);
			tovanparticle::init();
		}

		// Reverse of the constructor: the particle library goes before the render system it draws
		// into.
		~Stage()
		{
			tovanparticle::destroy();
			delete this->system;
			tovan::renderSystem = nullptr;
		}
	};
}

static void BM_ParticleLibrary(benchmark::State& state)
{
	Stage stage;
	// Declared after stage, so the system is destroyed before Stage's destructor shuts the library
	// down.
	std::unique_ptr<tovanparticle::System> system(tovanparticle::loadSystem("fx/bench.xml"));
	// Takes the first space unchecked; systemFile declares exactly one.
	tovanparticle::Space* space = system->getSpaces()[0];
	// Into the steady state before measuring.
	for (int i = 0; i < 120; ++i)
	{
		// 120 frames of 1/60 s make 2 s, one full particle life.
		system->update(FrameTime);
	}
	const tovan::Color white(255, 255, 255, 255);
	const vekta::Vector2 offset(400.0f, 300.0f);
	stage.system->drawCalls = 0;
	double cpu = 0.0;
	long frames = 0;
	for (auto _ : state)
	{
		double start = benchsupport::threadCpuSeconds();
		system->update(FrameTime);
		space->draw(white, offset);
		cpu += benchsupport::threadCpuSeconds() - start;
		++frames;
	}
	cpuPerFrame["library"] = cpu / frames;
	// Four emitters drawing one call each per frame give drawCalls = 4 × frames, so this is 1.0,
	// the goal main prints.
	drawCallsPerEmitter = (double)stage.system->drawCalls / frames / EmitterCount;
	// Read once after the last measured frame, not averaged.
	liveParticles = space->getParticleCount();
	state.counters["cpu_ms_per_frame"] = 1000.0 * cpu / frames;
	state.counters["live_particles"] = (double)liveParticles;
	state.counters["draw_calls_per_emitter"] = drawCallsPerEmitter;
}

namespace
{
	// The same particles as plain records in a ring per emitter.
	struct BareParticle
	{
		float timer, life;
		float x, y, vx, vy;
		float scale, angle;
		tovan::Color color;
	};

	struct BareEmitter
	{
		// Fixed-size circular buffer. The live particles are ring[(first + i) % PerEmitter] for i
		// in 0..count-1.
		std::vector<BareParticle> ring;
		int first = 0;
		int count = 0;
		float emitX = 0.0f;
		float emitY = 0.0f;
		float timer = 0.0f;
		bool turned = false;
		std::vector<tovan::ColoredTexturedVertex> vertices;
	};

	float unit()
	{
		// Each call takes the next qrand value and multiplies it by about 1/32768, so spawns
		// depend on the seed set in Stage and on call order.
		return (float)quarn::qrand() * 3.0517578e-05f;
	}
}

static void BM_BareLoop(benchmark::State& state)
{
	Stage stage;
	// Created straight on the device and deleted at the end, before Stage deletes the render
	// system.
	tovan::Texture* texture = stage.system->_deviceCreateTexture(false);
	texture->create(8, 8, tovan::Color(255, 255, 255), tovan::Image::RGBA, tovan::Texture::MANAGED);
	const tovan::Color startColor(255, 192, 128, 255);
	const tovan::Color endColor(255, 0, 0, 0);
	BareEmitter emitters[EmitterCount];
	const float positions[EmitterCount][2] = { { -200, 0 }, { 200, 0 }, { 0, -150 }, { 0, 150 } };
	for (int e = 0; e < EmitterCount; ++e)
	{
		emitters[e].ring.resize(PerEmitter);
		// Six vertices per particle, because each quad is drawn as two separate triangles.
		emitters[e].vertices.resize(PerEmitter * 6);
		emitters[e].emitX = positions[e][0];
		emitters[e].emitY = positions[e][1];
		// Emitters 1 and 3 (e2 and e4) are the two with an angle range in systemFile.
		emitters[e].turned = (e == 1 || e == 3);
	}
	auto frame = [&](bool draw)
	{
		for (BareEmitter& emitter : emitters)
		{
			// Age and move; the dead leave from the front.
			for (int i = 0; i < emitter.count; ++i)
			{
				BareParticle& p = emitter.ring[(emitter.first + i) % PerEmitter];
				p.timer += FrameTime;
				// Dead particles stay in place until they reach the front. Every particle lives
				// 2.0 s and they spawn in order, so they expire from the front and the trim below
				// removes all of them.
				if (p.timer >= p.life)
				{
					continue;
				}
				// t runs from 0 to 1 over the life. It drives the fade, and the scale from 1 down
				// to 0.2, like the library's Scaler. vy gains 40 per second, like the gravity
				// affector.
				float t = std::min(p.timer / p.life, 1.0f);
				p.color = startColor * (1.0f - t) + endColor * t;
				p.vy += 40.0f * FrameTime;
				p.scale = (1.0f - t) * 1.0f + 0.2f * t;
				p.x += p.vx * FrameTime;
				p.y += p.vy * FrameTime;
			}
			while (emitter.count > 0 && emitter.ring[emitter.first].timer >= emitter.ring[emitter.first].life)
			{
				emitter.first = (emitter.first + 1) % PerEmitter;
				--emitter.count;
			}
			emitter.timer += FrameTime;
			// The timer is zeroed every frame, so the fraction is dropped: 2500 × 1/60 ≈ 41.67
			// gives 41 spawns. Over about 120 frames of life, that is about 4,920 live particles
			// per emitter.
			int wanted = std::min((int)(2500.0f * emitter.timer), PerEmitter - emitter.count);
			emitter.timer = 0.0f;
			for (int j = 0; j < wanted; ++j)
			{
				BareParticle& p = emitter.ring[(emitter.first + emitter.count) % PerEmitter];
				++emitter.count;
				// Spread of 100 by 20 around the emitter. vx runs from -10 to 10 and vy from -60
				// to -20, like e1's direction range.
				p = BareParticle{ 0.0f, 2.0f, emitter.emitX + 100.0f * (unit() - 0.5f), emitter.emitY + 20.0f * (unit() - 0.5f),
					20.0f * (unit() - 0.5f), -20.0f - 40.0f * unit(), 1.0f, (emitter.turned ? 360.0f * unit() : 0.0f), startColor };
			}
			if (!draw)
			{
				continue;
			}
			int n = 0;
			for (int i = 0; i < emitter.count; ++i)
			{
				const BareParticle& p = emitter.ring[(emitter.first + i) % PerEmitter];
				// A particle whose colour has reached the end colour has alpha 0 and is not drawn.
				if (p.color.a == 0)
				{
					continue;
				}
				// Half the 8-pixel texture side, scaled.
				float hw = 8.0f * p.scale * 0.5f;
				float hh = hw;
				// Same (400, 300) offset the library draw receives.
				float cx = p.x + 400.0f;
				float cy = p.y + 300.0f;
				float corners[4][2] = { { -hw, -hh }, { hw, -hh }, { -hw, hh }, { hw, hh } };
				if (p.angle != 0.0f)
				{
					double a = p.angle * 0.017453292519943295;
					float c = (float)std::cos(a);
					float s = (float)std::sin(a);
					for (auto& corner : corners)
					{
						float x = c * corner[0] + s * corner[1];
						float y = -s * corner[0] + c * corner[1];
						corner[0] = x;
						corner[1] = y;
					}
				}
				uint32_t color = stage.system->getNativeColorUInt(p.color);
				// The corners form triangles (0,1,2) and (1,2,3) in a triangle list.
				static const int order[6] = { 0, 1, 2, 1, 2, 3 };
				for (int v = 0; v < 6; ++v)
				{
					tovan::ColoredTexturedVertex& vertex = emitter.vertices[n + v];
					vertex.x = corners[order[v]][0] + cx;
					vertex.y = corners[order[v]][1] + cy;
					vertex.z = 0.0f;
					vertex.color = color;
				}
				n += 6;
			}
			// One bind, mode set and render per emitter: the single draw call the library aims
			// for.
			stage.system->bindTexture(texture);
			stage.system->setTextureBlendMode(tovan::BlendMode::DEFAULT);
			stage.system->setTextureColorMode(tovan::ColorMode::DEFAULT, 1.0f);
			stage.system->render(tovan::TRIANGLE_LIST, emitter.vertices.data(), n);
		}
	};
	// 180 frames are 3 s, longer than the 2 s life, so every ring has reached steady state before
	// timing.
	for (int i = 0; i < 180; ++i)
	{
		frame(false);
	}
	double cpu = 0.0;
	long frames = 0;
	for (auto _ : state)
	{
		double start = benchsupport::threadCpuSeconds();
		frame(true);
		cpu += benchsupport::threadCpuSeconds() - start;
		++frames;
	}
	cpuPerFrame["bare"] = cpu / frames;
	state.counters["cpu_ms_per_frame"] = 1000.0 * cpu / frames;
	delete texture;
}

BENCHMARK(BM_ParticleLibrary)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(3.0));
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(3.0));

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	// Prints only when both benchmarks ran in this process, for example not under a filter that
	// picks one, and the bare time is positive so the ratio is defined.
	if (cpuPerFrame.count("library") && cpuPerFrame.count("bare") && cpuPerFrame["bare"] > 0.0)
	{
		printf("CPU per frame: particle library %.3f ms (goal under 2 ms), bare loop %.3f ms, ratio %.2f\n",
			1000.0 * cpuPerFrame["library"], 1000.0 * cpuPerFrame["bare"], cpuPerFrame["library"] / cpuPerFrame["bare"]);
		printf("Live particles %ld in %d emitters; draw calls per emitter per frame %.2f (goal 1)\n", liveParticles, EmitterCount,
			drawCallsPerEmitter);
	}
	return 0;
}
