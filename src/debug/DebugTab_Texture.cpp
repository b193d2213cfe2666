/*
 * Lists the textures held in memory for the debug window's Texture tab, largest first, with the
 * asynchronous load queue and a RAM and VRAM summary. update gathers rows from each user-interface
 * dataset, each font, each video object and each particle system under the UI root into an Entries
 * table that also tracks which of the render system's textures were claimed. Held textures that no
 * row claimed are then listed under "tovan/". Sizes come from DebugTab::textureBytes and are
 * summed into totals, and ramColor colours the RAM total against the budget before update fills
 * the list boxes and stats label it looks up by name.
 */
#include "debug/DebugTab_Texture.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <vector>

#include <fenro/Font.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <panelkit/ListBox.h>
#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/tovanMain.h>
#include <tovanparticle/System.h>
#include <tovanparticle/Texture.h>
#include <tovanui/Dataset.h>
#include <tovanui/Label.h>
#include <tovanui/MemberCallbackEvent.h>
#include <tovanui/TextImageButton.h>
#include <tovanui/Texture.h>
#include <tovanui/tovanuiMain.h>
#include <tovanuiparticle/Base.h>
#include <tovanvideo/VideoObject.h>
#include <tovanvideo/tovanvideoMain.h>

#include "Session.h"
#include "SessionCollect.h"
#include "ui/UI.h"

namespace
{
	// 128 MB (128 × 1048576 bytes), the figure the stats text shows as the budget.
	const double budgetBytes = 134217728.0;

	// The rows of one refresh, keyed by their text (the table's order breaks size ties).
	// The render system's textures are kept sorted with a flag each, not in a hash set: a
	// refresh every frame over thousands of textures should not allocate a node for each.
	class Entries
	{
	public:
		// Sorted by pointer so enter can find a texture by binary search; listed holds one flag
		// per sorted slot, all starting unclaimed.
		explicit Entries(const qarray<tovan::Texture*>& all) : all(all.begin(), all.end())
		{
			std::sort(this->all.begin(), this->all.end());
			this->listed.assign(this->all.size(), 0);
		}

		// A second texture entered under the same text replaces the first in rows, though both
		// stay marked as listed; lower_bound marks only the first copy of a pointer the render
		// system returns more than once.
		void enter(const qstr& row, tovan::Texture* texture)
		{
			this->rows[row] = texture;
			auto found = std::lower_bound(this->all.begin(), this->all.end(), texture);
			if (found != this->all.end() && *found == texture)
			{
				this->listed[found - this->all.begin()] = 1;
			}
		}

		// The render system's textures no row has claimed.
		std::vector<tovan::Texture*> unlisted() const
		{
			std::vector<tovan::Texture*> result;
			for (size_t i = 0; i < this->all.size(); ++i)
			{
				// A repeated pointer is reported once, from its first copy, which is the copy
				// enter marks; later copies are skipped because they equal their predecessor.
				if (this->listed[i] == 0 && (i == 0 || this->all[i] != this->all[i - 1]))
				{
					result.push_back(this->all[i]);
				}
			}
			return result;
		}

		std::map<qstr, tovan::Texture*> rows;

	private:
		std::vector<tovan::Texture*> all;
		std::vector<char> listed;
	};

	// Textures loaded either way count; one only queued for asynchronous loading does not.
	bool isHeld(tovan::Texture* texture)
	{
		return (texture != nullptr && (texture->isLoaded() || texture->isLoadedAsync()));
	}

	// "ui/menu/bg.png" gives "bg.png"; a path with no slash is returned whole.
	qstr baseName(const qstr& path)
	{
		size_t slash = path.rfind('/');
		return (slash == qstr::npos ? path : qstr(path.substr(slash + 1)));
	}
}

DebugTab_Texture::DebugTab_Texture() : DebugTab("Texture")
{
}

tovanui::TextImageButton* DebugTab_Texture::createButton(float x, float y, float height, tovanui::Object* parent)
{
	this->button = DebugTab::createButton(x, y, height, "Texture", parent);
	return this->button;
}

tovanui::Object* DebugTab_Texture::createContent(tovanui::Object* windowRoot)
{
	tovanui::Container* root = DebugTab::createRoot("texture", windowRoot);
	tovanui::Object* parent = (tovanui::Object*)root;
	// Windows narrower than 800 put the columns in a side-scrolling container, whose size then
	// drives the layout below.
	if (windowRoot->getWidth() < 800.0f)
	{
		parent = DebugTab::createSideScroll(root, windowRoot->getHeight() - 57.0f);
	}
	float pw = parent->getWidth();
	float ph = parent->getHeight();
	// Height of each of the middle column's two lists: ph 600 gives 555 / 2 - 20 = 257.5, and the
	// second list starts at q + 80.
	float q = (ph - 45.0f) / 2.0f - 20.0f;
	DebugTab::createLabel("debugui_textures_label", 5.0f, 5.0f, pw / 3.0f - 5.0f, 30.0f, parent, "Textures:");
	DebugTab::createListBox("textures", 5.0f, 40.0f, pw / 3.0f - 5.0f, ph - 45.0f, "debug:0.8", parent);
	DebugTab::createLabel("debugui_pending_textures_label", pw / 3.0f + 5.0f, 5.0f, pw / 3.0f - 10.0f, 30.0f, parent, "Load queue:");
	DebugTab::createListBox("textures_queue", pw / 3.0f + 5.0f, 40.0f, pw / 3.0f - 10.0f, q, "debug:0.8", parent);
	DebugTab::createLabel("debugui_textures_neighbours_label", pw / 3.0f + 5.0f, q + 45.0f, pw / 3.0f - 10.0f, 30.0f, parent, "Neighbouring scenes:");
	DebugTab::createListBox("textures_neighbours", pw / 3.0f + 5.0f, q + 80.0f, pw / 3.0f - 10.0f, q, "debug", parent);
	DebugTab::createStatsColumn("debugui_textures_stats", parent);
	tovanui::TextImageButton* memory = DebugTab::createDebugButton("debugui_textures_memory_btn", 2.0f * pw / 3.0f, ph - 45.0f, pw / 3.0f - 5.0f, 40.0f,
		"Induce memory warning", parent);
	memory->registerEvent(tovanui::Event::Click, new tovanui::MemberCallbackEvent<DebugTab>(this, &DebugTab::induceMemoryWarning));
	return root;
}

qstr DebugTab_Texture::ramColor(double bytes, int overBudgetRefreshes)
{
	// Fraction of the budget; below 2/3 the colour stays pure green.
	double f = bytes / budgetBytes;
	int r = 0;
	int g = 255;
	if (f < 2.0 / 3.0)
	{
		r = 0;
	}
	else if (f < 0.85)
	{
		// Red rises from 0 to 255 across 2/3 to 0.85, a width of 0.18333; f 0.75 gives about 115.
		r = (int)((f - 2.0 / 3.0) * 255.0 / 0.18333334);
	}
	else if (f <= 1.0)
	{
		r = 255;
		// Green falls from 255 to 0 across 0.85 to 1; f 0.925 gives 127.
		g = (int)(255.0 - (f - 0.85) * 255.0 / 0.15);
	}
	else
	{
		r = 255;
		// Over budget the colour alternates every ten over-budget refreshes: counts 0–9 give red,
		// 10–19 red plus green, and so on.
		g = ((overBudgetRefreshes / 10) % 2 == 1 ? 255 : 0);
	}
	// Clamped to 0–255 and written as red and green hex bytes followed by "00FF".
	return qsprintf("%02X%02X00FF", std::min(std::max(r, 0), 255), std::min(std::max(g, 0), 255));
}

void DebugTab_Texture::update(float)
{
	// With no render system the table starts empty, so nothing is left to count as unlisted.
	Entries entries(tovan::renderSystem != nullptr ? tovan::renderSystem->getTextures() : qarray<tovan::Texture*>());
	qarray<qstr> queue;
	int idleLimit = (int)tovanui::getTextureIdleUnloadTime();
	for (const auto& dataset : tovanui::getDatasets())
	{
		qstr prefix = dataset.first + "/";
		for (const auto& entry : dataset.second->getTextures())
		{
			tovanui::Texture* texture = entry.second;
			qstr name = texture->getFilename();
			if (name.empty())
			{
				name = texture->getUnlocalizedFilename();
			}
			qstr row = prefix + (name.empty() ? qstr("userTexture") : baseName(name));
			// Only managed textures idle at least a second show their idle seconds against the
			// unload limit, such as " (12 / 30 s)".
			if (texture->isManaged() && texture->getIdleTime() >= 1.0f)
			{
				row += qsprintf(" (%d / %d s)", (int)texture->getIdleTime(), idleLimit);
			}
			tovan::Texture* renderTexture = texture->getRenderTexture();
			// Textures neither held nor queued get no row at all.
			if (isHeld(renderTexture))
			{
				entries.enter(row, renderTexture);
			}
			else if (renderTexture != nullptr && renderTexture->isAsyncLoadQueued())
			{
				queue.push_back(row);
			}
		}
	}
	if (fenro::renderer != nullptr)
	{
		for (const auto& font : fenro::renderer->getFonts())
		{
			qarray<tovan::Texture*> textures = font.second->getTextures();
			for (int i = 0; i < (int)textures.size(); ++i)
			{
				// A font's textures are numbered from 1 only when it has more than one.
				qstr row = "[c:00FFFF]fenro/" + font.second->getName() + (textures.size() == 1 ? qstr() : qsprintf(" texture %d", i + 1)) + "[/c]";
				entries.enter(row, textures[i]);
			}
		}
	}
	for (tovanvideo::VideoObject* object : tovanvideo::getVideoObjects())
	{
		const qarray<tovanui::Texture*>& textures = object->getTextures();
		for (int i = 0; i < (int)textures.size(); ++i)
		{
			entries.enter("[c:00FF00]tovanvideo/" + object->getName() + qsprintf("_tex%d", i + 1) + "[/c]", textures[i]->getRenderTexture());
		}
	}
	if (UI::instance != nullptr && UI::instance->getRootObject() != nullptr)
	{
		qarray<tovanuiparticle::Base*> particles;
		Session::collectObjectsOfType(UI::instance->getRootObject(), particles);
		// Particle systems can share a texture name; seen keeps each name to one row, the first
		// system's.
		std::unordered_set<std::string> seen;
		for (tovanuiparticle::Base* particle : particles)
		{
			tovanparticle::System* system = particle->getSystem();
			if (system == nullptr)
			{
				continue;
			}
			for (const auto& entry : system->getTextures())
			{
				if (entry.second != nullptr && entry.second->texture != nullptr && seen.insert(entry.first).second)
				{
					entries.enter("[c:FF7FFF]tovanparticle/" + entry.first + "[/c]", entry.second->texture);
				}
			}
		}
	}
	// What no one above claimed: the framework's own textures.
	for (tovan::Texture* texture : entries.unlisted())
	{
		if (isHeld(texture))
		{
			entries.enter("[c:AFAFAF]tovan/" + (texture->getFilename().empty() ? qstr("userTexture") : texture->getFilename()) + "[/c]", texture);
		}
	}

	struct Row { qstr text; int64_t bytes; int order; };
	qarray<Row> rows;
	rows.reserve(entries.rows.size());
	int64_t ram = 0;
	int64_t vram = 0;
	for (const auto& entry : entries.rows)
	{
		bool ramOnly = false;
		// A null texture counts as zero bytes; ramOnly marks textures that add to RAM but not to
		// VRAM.
		int64_t bytes = (entry.second != nullptr ? DebugTab::textureBytes(entry.second, &ramOnly) : 0);
		ram += bytes;
		vram += (ramOnly ? 0 : bytes);
		// order is the row's place in the map, its text's alphabetical position, which breaks size
		// ties.
		rows.push_back({ ramOnly ? entry.first + " (RAM)" : entry.first, bytes, (int)rows.size() });
	}
	// Largest first; of equal sizes the later row of the table.
	std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return (a.bytes != b.bytes ? a.bytes > b.bytes : a.order > b.order); });
	qarray<qstr> texts;
	texts.reserve(rows.size());
	// Sorted by size, equal sizes follow each other: their suffix is formatted once.
	int64_t suffixBytes = -1;
	qstr suffix;
	for (const Row& row : rows)
	{
		if (row.bytes != suffixBytes)
		{
			suffixBytes = row.bytes;
			// 4194304 bytes give " (4.0 MB)".
			suffix = qsprintf(" (%.1f MB)", (double)row.bytes / 1048576.0);
		}
		texts.push_back(row.text + suffix);
	}

	tovanui::Dataset* dataset = UI::instance->getDataset();
	DebugTab::updateListBox(dataset->getObject<panelkit::ListBox>("debugui_textures_listbox"), texts);
	DebugTab::updateListBox(dataset->getObject<panelkit::ListBox>("debugui_textures_queue_listbox"), queue);
	dataset->getObject<panelkit::ListBox>("debugui_textures_neighbours_listbox");
	// The counter grows only while RAM exceeds the budget, and it drives the blink in ramColor.
	if ((double)ram > budgetBytes)
	{
		++this->overBudgetRefreshes;
	}
	qstr text = qsprintf("RAM usage: [c:%s]%.1f MB[/c]\nRAM budget: [c:FFCC00]%.1f MB[/c]\nVRAM: [c:FFCC00]%.1f MB[/c]\nCount: [c:FFCC00]%d[/c]\n",
		DebugTab_Texture::ramColor((double)ram, this->overBudgetRefreshes).c_str(), (double)ram / 1048576.0, 128.0, (double)vram / 1048576.0,
		(int)rows.size());
	DebugTab::showText("debugui_textures_stats", text);
}
