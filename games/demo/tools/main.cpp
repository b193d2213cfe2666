// Makes the demo game's playable copy: copies its texts and scripts, then draws its
// pictures, converts the region pictures into action maps, synthesises its sounds and
// music, encodes the cut-scene and copies the packaged font with its licence. The same
// sources always give the same bytes.
//
//   demo_assets SOURCE OUTPUT WORK FONT FONT_LICENCE
//
// SOURCE is games/demo, OUTPUT the game folder to fill, WORK a folder for the region
// pictures, FONT a TrueType file from a Debian font package.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Pictures.h"
#include "RegionMap.h"
#include "Sounds.h"
#include "TestClips.h"

namespace fs = std::filesystem;
using namespace demoassets;

namespace
{
	// Set by fail. Steps keep going after a failure, so a single run reports every asset that
	// could not be made, and main then exits with 1.
	bool failed = false;

	void fail(const std::string& what)
	{
		fprintf(stderr, "demo_assets: %s\n", what.c_str());
		failed = true;
	}

	void writeBytes(const fs::path& path, const std::vector<unsigned char>& bytes)
	{
		fs::create_directories(path.parent_path());
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
		// Catches both an open failure and a short write, since either leaves the stream failed.
		if (!out)
		{
			fail("cannot write " + path.string());
		}
	}

	// The game's own text files: everything under cfg/ and data/.
	void copyTexts(const fs::path& source, const fs::path& output)
	{
		for (const char* top : { "cfg", "data" })
		{
			if (!fs::exists(source / top))
			{
				continue;
			}
			for (const auto& entry : fs::recursive_directory_iterator(source / top))
			{
				if (!entry.is_regular_file())
				{
					continue;
				}
				// Keeps the path below SOURCE, e.g. SOURCE/data/x.txt becomes OUTPUT/data/x.txt.
				fs::path target = output / fs::relative(entry.path(), source);
				fs::create_directories(target.parent_path());
				fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
			}
		}
	}

	void makeSound(const fs::path& output, const std::string& relative, const Samples& samples, int serial)
	{
		writeBytes(output / relative, encodeVorbis(samples, serial));
	}

	void makeCutScene(const fs::path& output)
	{
		const int fps = 15;
		const float seconds = 6.0f;
		theoraplayback_test::ClipOptions options;
		options.width = 320;
		options.height = 240;
		// 90 frames at 15 fps. With a key frame every 30 frames, one falls every 2 s.
		options.frames = (int)(fps * seconds);
		options.fpsNumerator = fps;
		options.keyframeInterval = 30;
		options.quality = 40;
		options.pagePerFrame = false;
		options.withVorbis = true;
		// Half a second longer than the video, so the sound does not end before the last frame.
		// The shared pointer keeps the samples alive in every copy of the callback.
		auto sound = std::make_shared<Samples>(crossingSoundtrack(seconds + 0.5f));
		options.soundtrack = [sound](int n) { return (n >= 0 && (size_t)n < sound->size() ? (*sound)[(size_t)n] : 0.0f); };
		// options is captured by reference, so it must outlive makeClip, which it does because the
		// clip is made within this function.
		options.painter = [&options](int frame, theoraplayback_test::Picture& picture) {
			Canvas canvas(picture.width, picture.height, hex(0x000000));
			drawCrossingFrame(canvas, frame, options.frames);
			std::vector<unsigned char> rgb = canvas.bytes(false);
			// BT.601 studio range, chroma averaged over each block of the subsampling.
			int sx = picture.width / picture.chromaWidth, sy = picture.height / picture.chromaHeight;
			for (int y = 0; y < picture.height; ++y)
			{
				for (int x = 0; x < picture.width; ++x)
				{
					const unsigned char* p = &rgb[((size_t)y * picture.width + x) * 3];
					// Luma in studio range: black gives 16, and white gives about 16 +
					// 255·219.9/256 ≈ 235.
					picture.y[(size_t)y * picture.width + x] = (unsigned char)(16 + (65.738 * p[0] + 129.057 * p[1] + 25.064 * p[2]) / 256.0);
				}
			}
			for (int cy = 0; cy < picture.chromaHeight; ++cy)
			{
				for (int cx = 0; cx < picture.chromaWidth; ++cx)
				{
					// sx and sy are the plane-size ratios; with a 160×120 chroma plane, each
					// chroma sample averages a 2×2 block of pixels. A grey pixel, where r = g = b,
					// gives u = v = 128.
					double r = 0, g = 0, b = 0;
					for (int dy = 0; dy < sy; ++dy)
					{
						for (int dx = 0; dx < sx; ++dx)
						{
							const unsigned char* p = &rgb[((size_t)(cy * sy + dy) * picture.width + (size_t)(cx * sx + dx)) * 3];
							r += p[0];
							g += p[1];
							b += p[2];
						}
					}
					double n = sx * sy;
					r /= n;
					g /= n;
					b /= n;
					size_t i = (size_t)cy * picture.chromaWidth + cx;
					picture.u[i] = (unsigned char)(128 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256.0);
					picture.v[i] = (unsigned char)(128 + (112.439 * r - 94.154 * g - 18.285 * b) / 256.0);
				}
			}
		};
		writeBytes(output / "data/chapters/shore/video/crossing.ogv", theoraplayback_test::makeClip(options));
	}
}

int main(int argc, char** argv)
{
	// Program name plus the five arguments.
	if (argc != 6)
	{
		fprintf(stderr, "usage: demo_assets SOURCE OUTPUT WORK FONT FONT_LICENCE\n");
		return 2;
	}
	// Made absolute before the working directory changes below, so relative SOURCE, OUTPUT and
	// WORK arguments still name the places the caller meant.
	const fs::path source = fs::absolute(argv[1]), output = fs::absolute(argv[2]), work = fs::absolute(argv[3]);
	const std::string font = argv[4], fontLicence = argv[5];
	if (!fs::exists(font) || !fs::exists(fontLicence))
	{
		fail("font " + font + " or its licence is missing (install fonts-dejavu-core)");
		return 1;
	}
	// A fresh copy: nothing left from an older build counts as the game's.
	fs::remove_all(output);
	fs::create_directories(output);
	fs::create_directories(work);
	copyTexts(source, output);
	// The engine's writers take paths below the game folder, as the player does.
	fs::current_path(output);

	for (const ScenePicture& scene : scenePictures())
	{
		// Both canvases start black; in the region canvas black is no region, so only what the
		// scene draws becomes clickable.
		Canvas picture(sceneWidth, sceneHeight, hex(0x000000));
		Canvas regions(sceneWidth, sceneHeight, hex(0x000000));
		scene.draw(picture, regions, font);
		fs::path chapter = output / "data/chapters" / scene.chapter;
		fs::create_directories(chapter / "action_maps");
		if (!picture.writePng((chapter / (scene.name + ".png")).string(), false))
		{
			fail("cannot write the picture of " + scene.name);
		}
		// The region picture goes to WORK, not into the game folder, and is read back from there
		// by the converter. The action map path is relative, resolved against OUTPUT as the
		// current directory.
		fs::path regionPicture = work / (scene.chapter + "_" + scene.name + "_regions.png");
		std::string error;
		if (!regions.writePng(regionPicture.string(), false) ||
			!convertRegionPicture(regionPicture.string(), "data/chapters/" + scene.chapter + "/action_maps/" + scene.name + ".amp", error))
		{
			fail("action map of " + scene.name + ": " + error);
		}
	}
	for (const Icon& icon : icons())
	{
		Canvas canvas(icon.width, icon.height);
		icon.draw(canvas, font);
		fs::create_directories((output / icon.path).parent_path());
		if (!canvas.writePng((output / icon.path).string(), true))
		{
			fail("cannot write " + icon.path);
		}
	}

	for (const CursorFile& cursor : cursors())
	{
		writeBytes(output / cursor.path, cursor.bytes);
	}

	// Each sound gets its own stream serial, from 101 to 108.
	makeSound(output, "data/ui/audio/fx/pickup.ogg", pickupChime(), 101);
	makeSound(output, "data/ui/audio/fx/combine.ogg", combineSparkle(), 102);
	makeSound(output, "data/ui/audio/fx/click.ogg", clickTick(), 108);
	makeSound(output, "data/chapters/shore/audio/ambient/waves.ogg", seaWaves(8.5f), 103);
	makeSound(output, "data/chapters/shore/audio/music/hut_theme.ogg", hutTheme(), 104);
	makeSound(output, "data/chapters/tower/audio/fx/unlock.ogg", doorUnlock(), 105);
	makeSound(output, "data/chapters/tower/audio/fx/ignite.ogg", lampIgnite(), 106);
	makeSound(output, "data/chapters/tower/audio/music/ending.ogg", endingTheme(), 107);
	makeCutScene(output);

	fs::create_directories(output / "data/ui/fonts");
	fs::copy_file(font, output / "data/ui/fonts" / fs::path(font).filename(), fs::copy_options::overwrite_existing);
	fs::copy_file(fontLicence, output / "data/ui/fonts" / (fs::path(font).stem().string() + ".copyright"), fs::copy_options::overwrite_existing);
	// Nonzero if any step called fail, even though every later step still ran.
	return failed ? 1 : 0;
}
