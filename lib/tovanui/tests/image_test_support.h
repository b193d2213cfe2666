#pragma once
// Fixtures of the image and GUI texture tests: a render system that records every mode
// change and every draw with its vertices, in-memory textures of any size, PNG files
// written for the tests, and the GUI library started over them.

#include <cmath>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <quarn/Resource.h>
#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/tovanMain.h>
#include <tovanui/tovanui.h>

#include "LogCapture.h"
#include "MemoryTexture.h"
#include "NullRenderSystem.h"
#include "TestFiles.h"
#include "support.h"

// Kept apart from the other fixtures of the program, which may use the same names.
namespace imagetest
{
	using kelmtest::MemoryTexture;

	// One render call as the render system received it, with the state it was drawn in.
	struct RecordedDraw
	{
		tovan::RenderOperation operation = tovan::TRIANGLE_LIST;
		std::vector<tovan::TexturedVertex> vertices;
		bool colored = false;
		tovan::Color color;
		tovan::Texture* texture = nullptr;
		tovan::BlendMode blendMode = tovan::BlendMode::DEFAULT;
		tovan::ColorMode colorMode = tovan::ColorMode::DEFAULT;
		float colorModeFactor = 1.0f;
	};

	class RecordingRenderSystem : public NullRenderSystem
	{
	public:
		// Every call that changes state or draws, as one line: "bind", "blend 2",
		// "color 2 0.50", "render 2 4".
		std::vector<std::string> calls;
		std::vector<RecordedDraw> draws;
		bool throwOnRender = false;

		RecordingRenderSystem() : NullRenderSystem("Recording") { }

		void setTextureBlendMode(tovan::BlendMode mode) override
		{
			this->blendMode = mode;
			this->calls.push_back("blend " + std::to_string((int)mode));
		}
		void setTextureColorMode(tovan::ColorMode mode, float factor) override
		{
			this->colorMode = mode;
			this->colorModeFactor = factor;
			char text[64];
			snprintf(text, sizeof(text), "color %d %.2f", (int)mode, factor);
			this->calls.push_back(text);
		}
		void bindTexture(tovan::Texture* texture) override
		{
			this->bound = texture;
			this->calls.push_back("bind");
			if (texture != nullptr)
			{
				texture->load();
			}
		}
		void render(tovan::RenderOperation operation, tovan::TexturedVertex* v, int n, tovan::Color color) override
		{
			this->record(operation, v, n, true, color);
		}
		void render(tovan::RenderOperation operation, tovan::TexturedVertex* v, int n) override
		{
			this->record(operation, v, n, false, tovan::Color());
		}
		tovan::Texture* _deviceCreateTexture(bool fromResource) override { return new MemoryTexture(fromResource); }
		void _setupCaps() override
		{
			this->caps.maxTextureSize = 8192;
			this->caps.npotTextures = true;
		}

		void forget()
		{
			this->calls.clear();
			this->draws.clear();
		}

	private:
		tovan::Texture* bound = nullptr;
		tovan::BlendMode blendMode = tovan::BlendMode::DEFAULT;
		tovan::ColorMode colorMode = tovan::ColorMode::DEFAULT;
		float colorModeFactor = 1.0f;

		void record(tovan::RenderOperation operation, tovan::TexturedVertex* v, int n, bool colored, tovan::Color color)
		{
			this->calls.push_back("render " + std::to_string((int)operation) + " " + std::to_string(n));
			if (this->throwOnRender)
			{
				throw std::runtime_error("device lost in the middle of a draw");
			}
			RecordedDraw draw;
			draw.operation = operation;
			draw.vertices.assign(v, v + n);
			draw.colored = colored;
			draw.color = color;
			draw.texture = this->bound;
			draw.blendMode = this->blendMode;
			draw.colorMode = this->colorMode;
			draw.colorModeFactor = this->colorModeFactor;
			this->draws.push_back(draw);
		}
	};

	// Collects every log line of every tag, as "tag: message", while it lives.
	class AllLogLines : public kelmtest::LogCapture
	{
	public:
		AllLogLines() : kelmtest::LogCapture(Options{ "", true, false }) { }
	};

	using kelmtest::writePng;

	// A fresh folder for the running test's files under the test output.
	inline std::string imageTestFolder() { return kelmtest::testFolder("tovanui-images"); }

	// The library started over a test window and a recording render system; game data is
	// read from a fresh folder of the test's own.
	class ImageTest : public GuiTest
	{
	protected:
		RecordingRenderSystem* system = nullptr;
		std::string folder;
		qstr previousCwd;
		std::vector<std::unique_ptr<tovanui::Texture>> ownedTextures;

		void SetUp() override
		{
			this->system = this->createSystem();
			tovan::renderSystem = this->system;
			this->system->create(tovan::RenderSystem::Options());
			if (tovan::textureExtensions.size() == 0)
			{
				tovan::textureExtensions.push_back(".jpt");
				tovan::textureExtensions.push_back(".png");
				tovan::textureExtensions.push_back(".jpg");
			}
			GuiTest::SetUp();
			tovanui::setTextureExtensionScales(qarray<qstr>(), qarray<float>());
			this->folder = imageTestFolder();
			this->previousCwd = quarn::Resource::getCwd();
			quarn::Resource::setCwd(this->folder);
		}

		void TearDown() override
		{
			this->ownedTextures.clear();
			quarn::Resource::setCwd(this->previousCwd);
			GuiTest::TearDown();
			delete this->system;
			tovan::renderSystem = nullptr;
		}

		// A loaded GUI texture of that size, held in memory; freed after the test.
		tovanui::Texture* memoryTexture(int width, int height)
		{
			tovan::Texture* texture = this->system->_deviceCreateTexture(false);
			EXPECT_TRUE(texture->create(width, height, tovan::Color(255, 255, 255), tovan::Image::RGBA, tovan::Texture::MANAGED));
			return this->keep(new tovanui::Texture("memory", texture, false));
		}

		// A GUI texture of a PNG in the test's folder, written first when a size is given.
		tovanui::Texture* fileTexture(const std::string& name, tovan::Texture::LoadMode mode, bool managed = false)
		{
			tovan::Texture* texture = this->system->createTexture(true, name, mode);
			EXPECT_NE(texture, nullptr) << name;
			if (texture == nullptr)
			{
				return nullptr;
			}
			return this->keep(new tovanui::Texture(name, texture, managed));
		}

		std::string path(const std::string& name) const { return this->folder + "/" + name; }

		// The render system of the test; a fixture may record more with a subclass.
		virtual RecordingRenderSystem* createSystem() { return new RecordingRenderSystem(); }

		tovanui::Texture* keep(tovanui::Texture* texture)
		{
			this->ownedTextures.emplace_back(texture);
			return texture;
		}

		// Deletes one of the kept textures now.
		void release(tovanui::Texture* texture)
		{
			for (auto it = this->ownedTextures.begin(); it != this->ownedTextures.end(); ++it)
			{
				if (it->get() == texture)
				{
					this->ownedTextures.erase(it);
					return;
				}
			}
		}

		// The draws recorded so far, then forgotten.
		std::vector<RecordedDraw> takeDraws()
		{
			std::vector<RecordedDraw> result = this->system->draws;
			this->system->forget();
			return result;
		}
	};

	// Compares a vertex with position and texture coordinates.
	inline ::testing::AssertionResult vertexIs(const tovan::TexturedVertex& v, float x, float y, float u, float w)
	{
		const float tolerance = 1e-4f;
		if (std::fabs(v.x - x) > tolerance || std::fabs(v.y - y) > tolerance || std::fabs(v.u - u) > tolerance ||
			std::fabs(v.v - w) > tolerance || v.z != 0.0f)
		{
			return ::testing::AssertionFailure() << "vertex (" << v.x << ", " << v.y << ", " << v.z << " | " << v.u << ", " << v.v
				<< "), expected (" << x << ", " << y << " | " << u << ", " << w << ")";
		}
		return ::testing::AssertionSuccess();
	}
}

using namespace imagetest;
