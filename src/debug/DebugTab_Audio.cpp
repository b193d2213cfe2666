/*
 * Builds the Audio tab: a "Sounds:" caption and a list box over the left third, plus the
 * statistics column. Each frame, update asks the audio manager for its sounds and manual players
 * and makes one row for each that holds memory. It adds up their megabytes, hands the rows to
 * updateListBox and shows the total and count through showText.
 */
#include "debug/DebugTab_Audio.h"

#include <mirl/AudioManager.h>
#include <mirl/Buffer.h>
#include <mirl/Player.h>
#include <mirl/Sound.h>
#include <mirl/mirlMain.h>
#include <panelkit/ListBox.h>
#include <tovanui/Dataset.h>
#include <tovanui/Label.h>

#include "ui/UI.h"

DebugTab_Audio::DebugTab_Audio() : DebugTab("Audio")
{
}

tovanui::TextImageButton* DebugTab_Audio::createButton(float x, float y, float height, tovanui::Object* parent)
{
	this->button = DebugTab::createButton(x, y, height, "Audio", parent);
	return this->button;
}

tovanui::Object* DebugTab_Audio::createContent(tovanui::Object* windowRoot)
{
	tovanui::Container* root = DebugTab::createRoot("audio", windowRoot);
	tovanui::Object* parent = DebugTab::createPhoneScroll("audio", root);
	float pw = parent->getWidth();
	float ph = parent->getHeight();
	DebugTab::createLabel("debugui_audio_label", 5.0f, 5.0f, pw / 3.0f - 5.0f, 30.0f, parent, "Sounds:");
	DebugTab::createListBox("sounds", 5.0f, 40.0f, pw / 3.0f - 5.0f, ph - 45.0f, "debug:0.8", parent);
	DebugTab::createStatsColumn("debugui_audio_stats", parent);
	return root;
}

void DebugTab_Audio::update(float)
{
	qarray<qstr> rows;
	double total = 0.0;
	if (mirl::manager != nullptr)
	{
		// Truncated to an int only for display in the "[idle / limit]" part of a row.
		int idleLimit = (int)mirl::manager->getIdleUnloadTime();
		// Copies taken under the manager's lock; each buffer then locks for itself.
		for (const auto& entry : mirl::manager->getSounds())
		{
			int64_t bytes = DebugTab::soundBytes(entry.second);
			// soundBytes gives -1 for a sound whose buffer is not loaded, so such a sound gets no
			// row and adds nothing to the total.
			if (bytes < 0)
			{
				continue;
			}
			double mb = (double)bytes / 1048576.0;
			total += mb;
			float idle = entry.second->getBuffer()->getIdleTime();
			// The idle part appears only after more than a second idle, with both values
			// truncated: idle 3.7 and limit 60 print "[3 / 60]".
			if (idle > 1.0f)
			{
				rows.push_back(qsprintf("%s [%d / %d] (%.2f MB)", entry.second->getName().c_str(), (int)idle, idleLimit, mb));
			}
			else
			{
				rows.push_back(qsprintf("%s (%.2f MB)", entry.second->getName().c_str(), mb));
			}
		}
		for (mirl::Player* player : mirl::manager->getManualPlayers())
		{
			int64_t bytes = DebugTab::streamedPlayerBytes(player);
			if (bytes < 0)
			{
				continue;
			}
			double mb = (double)bytes / 1048576.0;
			total += mb;
			// Streamed players are listed after the loaded sounds, in their own colour, and count
			// towards the same total.
			rows.push_back(qsprintf("[c:FFCC00]%s (%.2f MB)[/c]", player->getSound()->getName().c_str(), mb));
		}
	}
	tovanui::Dataset* dataset = UI::instance->getDataset();
	// The list was created as part "sounds", so createListBox named it "debugui_sounds_listbox".
	DebugTab::updateListBox(dataset->getObject<panelkit::ListBox>("debugui_sounds_listbox"), rows);
	// Count is the number of rows, so it includes loaded sounds and streamed players alike.
	DebugTab::showText("debugui_audio_stats", qsprintf("RAM usage: [c:FFCC00]%.1f MB[/c]\nCount: [c:FFCC00]%d[/c]\n", total, (int)rows.size()));
}
