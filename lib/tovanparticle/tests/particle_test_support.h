#pragma once
// Fixtures of the particle tests: a render system that keeps every particle draw with its
// vertices and state, textures held in memory, system files written into a fresh game-data
// folder, and the library started for each test.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <quarn/Resource.h>
#include <quarn/qrandom.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovan/tovanUtil.h>
#include <tovanparticle/tovanparticle.h>

#include "LogCapture.h"
#include "MemoryTexture.h"
#include "NullRenderSystem.h"
#include "TestFiles.h"

namespace particletest
{
	struct RecordedDraw
	{
		std::vector<tovan::ColoredTexturedVertex> vertices;
		tovan::Texture* texture = nullptr;
		tovan::BlendMode blendMode = tovan::BlendMode::DEFAULT;
		tovan::ColorMode colorMode = tovan::ColorMode::DEFAULT;
		float colorModeFactor = 1.0f;
	};

	class RecordingRenderSystem : public NullRenderSystem
	{
	public:
		std::vector<RecordedDraw> draws;
		int lineStrips = 0;

		RecordingRenderSystem() : NullRenderSystem("Recording") { }

		void setTextureBlendMode(tovan::BlendMode mode) override { this->state.blendMode = mode; }
		void setTextureColorMode(tovan::ColorMode mode, float factor) override
		{
			this->state.colorMode = mode;
			this->state.colorModeFactor = factor;
		}
		void bindTexture(tovan::Texture* texture) override { this->state.texture = texture; }
		void render(tovan::RenderOperation operation, tovan::ColoredTexturedVertex* v, int n) override
		{
			EXPECT_EQ(operation, tovan::TRIANGLE_LIST);
			RecordedDraw draw = this->state;
			draw.vertices.assign(v, v + n);
			this->draws.push_back(draw);
		}
		void render(tovan::RenderOperation operation, tovan::ColoredVertex*, int) override
		{
			if (operation == tovan::LINE_STRIP)
			{
				++this->lineStrips;
			}
		}
		tovan::Texture* _deviceCreateTexture(bool fromResource) override { return new kelmtest::MemoryTexture(fromResource); }
		void _setupCaps() override
		{
			this->caps.maxTextureSize = 8192;
			this->caps.npotTextures = true;
		}

	private:
		RecordedDraw state;
	};

	// The particle library's lines (warnings included) while it lives.
	class ParticleLog : public kelmtest::LogCapture
	{
	public:
		ParticleLog() : kelmtest::LogCapture(Options{ "tovanparticle", false, false }) { }
	};

	// The library over a recording render system; game data is a fresh folder of the test's own.
	class ParticleTest : public ::testing::Test
	{
	protected:
		RecordingRenderSystem* system = nullptr;
		std::string folder;
		qstr previousCwd;

		void SetUp() override
		{
			this->system = new RecordingRenderSystem();
			tovan::renderSystem = this->system;
			this->system->create(tovan::RenderSystem::Options());
			if (tovan::textureExtensions.size() == 0)
			{
				tovan::textureExtensions.push_back(".png");
			}
			this->folder = kelmtest::testFolder("tovanparticle");
			this->previousCwd = quarn::Resource::getCwd();
			quarn::Resource::setCwd(this->folder);
			quarn::qsrand(1);
			tovanparticle::init();
		}

		void TearDown() override
		{
			tovanparticle::destroy();
			quarn::Resource::setCwd(this->previousCwd);
			delete this->system;
			tovan::renderSystem = nullptr;
		}

		// Writes a file of the game data (folders made as needed).
		void writeFile(const std::string& name, const std::string& text)
		{
			std::string path = this->folder + "/" + name;
			std::filesystem::create_directories(std::filesystem::path(path).parent_path());
			std::ofstream(path) << text;
		}

		// A PNG of the game data, of one colour.
		void writeTexture(const std::string& name, int width, int height, tovan::Color color = tovan::Color(255, 255, 255))
		{
			std::string path = this->folder + "/" + name;
			std::filesystem::create_directories(std::filesystem::path(path).parent_path());
			ASSERT_TRUE(kelmtest::writePng(path, width, height, color));
		}

		// A loaded texture in memory, owned by the caller.
		tovan::Texture* memoryTexture(int width, int height)
		{
			tovan::Texture* texture = this->system->_deviceCreateTexture(false);
			EXPECT_TRUE(texture->create(width, height, tovan::Color(255, 255, 255), tovan::Image::RGBA, tovan::Texture::MANAGED));
			return texture;
		}
	};

	// A space holding one emitter, built by hand; the space owns the emitter.
	struct OneEmitter
	{
		tovanparticle::Space space;
		tovanparticle::Emitter* emitter;

		OneEmitter() : space("space"), emitter(new tovanparticle::Emitter("emitter")) { this->space.addEmitter(this->emitter); }

		void set(const char* name, const char* value) { EXPECT_TRUE(this->emitter->setProperty(name, value)) << name; }
		int count() const { return (int)this->space.getParticles().size(); }
	};
}
