#pragma once
// The promotion data the tests build: a system folder with the shared dataset, the
// more-games screen's dataset with generated pictures and its five fonts (a free font of the
// system copied under each name), and a set of promoted games; and a stand-in xdg-open first
// on PATH that records each argument vector.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <tovan/Color.h>

#include "TestFiles.h"
#include "WaitFor.h"

namespace pellartest
{
	inline void writeText(const std::string& path, const std::string& text)
	{
		std::filesystem::create_directories(std::filesystem::path(path).parent_path());
		std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
	}

	// A picture of one colour with a darker frame and a diagonal band, so that its place
	// and extent show in a screenshot.
	inline void writePicture(const std::string& path, int width, int height, tovan::Color color)
	{
		std::filesystem::create_directories(std::filesystem::path(path).parent_path());
		kelmtest::writePng(path, width, height, [=](int x, int y)
		{
			bool frame = (x < 6 || y < 6 || x >= width - 6 || y >= height - 6);
			bool band = ((x + y) / 12) % 6 == 0;
			float f = (frame ? 0.45f : band ? 0.75f : 1.0f);
			return tovan::Color((unsigned char)(color.r * f), (unsigned char)(color.g * f), (unsigned char)(color.b * f), 255);
		});
	}

	// The file names the screen chooses its font from, by localization.
	inline const std::vector<std::string>& fontFiles()
	{
		static const std::vector<std::string> files = { "ptsans.ttf", "ume-tgs5.ttf", "UnDotum.ttf", "simhei.ttf", "SourceSansPro-Regular.ttf" };
		return files;
	}

	// system/: "pellar.dts", "more-games/more_games.gui" with its pictures, "fonts/".
	inline void writeSystem(const std::string& system)
	{
		writeText(system + "/pellar.dts", "<Dataset/>");
		std::string screen = system + "/more-games";
		writePicture(screen + "/background.png", 64, 64, tovan::Color(40, 52, 80));
		writePicture(screen + "/play.png", 240, 90, tovan::Color(70, 190, 90));
		writeText(screen + "/more_games.gui",
			"<Dataset>"
			" <Texture filename='background' load_mode='immediate'><Image name='image' rect='0,0,64,64'/></Texture>"
			" <Texture filename='play' load_mode='immediate'><Image name='image' rect='0,0,240,90'/></Texture>"
			" <Object type='Container' name='pellar_mgs_content' rect='0,0,1024,768' center='0,0'>"
			"  <Object type='ImageBox' name='pellar_mgs_background' rect='0,0,1024,768' center='0,0' image='background/image' anchor_right='1' anchor_bottom='1'/>"
			"  <Object type='ImageButton' name='pellar_mgs_button_splash' rect='0,0,1024,60' center='0,0' image='null' alpha='0'/>"
			"  <Object type='Label' name='pellar_mgs_title' rect='40,20,560,70' center='0,0' font='pellar' text='More games'/>"
			"  <Object type='Container' name='pellar_mgs_scroll_frame' rect='40,110,380,620' center='0,0'>"
			"   <Object type='ScrollArea' name='pellar_mgs_scroll_area' rect='0,0,380,620' center='0,0'/>"
			"  </Object>"
			"  <Object type='ImageBox' name='pellar_mgs_game_logo' rect='520,150,400,200' center='0,0'/>"
			"  <Object type='ImageButton' name='pellar_mgs_button_play' rect='600,560,240,90' center='0,0' image='play/image'/>"
			" </Object>"
			"</Dataset>");
		std::filesystem::create_directories(system + "/fonts");
		for (const std::string& name : fontFiles())
		{
			std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", system + "/fonts/" + name,
				std::filesystem::copy_options::overwrite_existing);
		}
	}

	// One promoted game: "game.cfg" as given ("" leaves it out) and, when pictures is set,
	// "images.tex" with a thumbnail and a logo in the colour.
	inline void writeGame(const std::string& games, const std::string& id, const std::string& cfg, bool pictures, tovan::Color color)
	{
		std::string folder = games + "/" + id;
		std::filesystem::create_directories(folder);
		if (!cfg.empty())
		{
			writeText(folder + "/game.cfg", cfg);
		}
		if (pictures)
		{
			writePicture(folder + "/thumbnail.png", 360, 180, color);
			writePicture(folder + "/logo.png", 400, 200, color);
			writeText(folder + "/images.tex",
				"<Dataset>"
				" <Texture filename='thumbnail' load_mode='immediate'><Image name='image' rect='0,0,360,180'/></Texture>"
				" <Texture filename='logo' load_mode='immediate'><Image name='image' rect='0,0,400,200'/></Texture>"
				"</Dataset>");
		}
	}

	inline std::string links(const std::string& id)
	{
		return "# the links of " + id + "\n[links]\nUrlZentak: https://zentak.example/\nUrlStore: https://store.example/" + id +
			"  \nUrlRateMe:   https://rate.example/" + id + "\t\nUrlFacebookShare: https://share.example/" + id + "\n";
	}

	// games/set/games/{self, a, b, c}: the running game "self" and three others.
	inline void writeGames(const std::string& root, const std::string& set = "set")
	{
		std::string games = root + "/games/" + set + "/games";
		writeGame(games, "self", links("self"), true, tovan::Color(230, 160, 40));
		writeGame(games, "a", links("a"), true, tovan::Color(200, 60, 60));
		writeGame(games, "b", links("b"), true, tovan::Color(60, 160, 220));
		writeGame(games, "c", links("c"), true, tovan::Color(160, 90, 210));
	}

	// A stand-in xdg-open in the folder that appends "<count>\n" and each argument ended by a
	// zero byte to the record file; the folder goes first on PATH while the object lives.
	class FakeOpener
	{
	public:
		explicit FakeOpener(const std::string& folder) : records(folder + "/records")
		{
			std::string script = folder + "/xdg-open";
			writeText(script, "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } >> '" + this->records + "'\n");
			chmod(script.c_str(), 0755);
			const char* path = std::getenv("PATH");
			this->hadPath = (path != nullptr);
			this->oldPath = (path != nullptr ? path : "");
			setenv("PATH", (folder + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
		}

		~FakeOpener()
		{
			if (this->hadPath)
			{
				setenv("PATH", this->oldPath.c_str(), 1);
			}
			else
			{
				unsetenv("PATH");
			}
		}

		std::string read() const
		{
			std::ifstream file(this->records, std::ios::binary);
			std::stringstream bytes;
			bytes << file.rdbuf();
			return bytes.str();
		}

		// The record of one opened URL.
		static std::string record(const std::string& url) { return "1\n" + url + std::string(1, '\0'); }

		// Waits until the records reach the size (the opener runs on its own; a loaded machine
		// can take seconds to start a shell).
		std::string waitFor(size_t size) const
		{
			kelmtest::waitFor("the opener's records", [this, size]() { return this->read().size() >= size; });
			return this->read();
		}

		std::string records;

	private:
		bool hadPath;
		std::string oldPath;
	};
}
