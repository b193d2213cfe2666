// The dataset's texts: texts files per localization and the lookup by key.

#include <algorithm>

#include <quarn/Resource.h>
#include <quarn/qlog.h>
#include <quarn/qrdir.h>

#include "tovanui/Dataset.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	qstr Dataset::getTextsPath() const
	{
		qstr folder = (this->textsPath != "" ? this->textsPath : getDefaultTextsPath());
		qstr base = qrdir::joinPath(this->fileDirectory, folder);
		qstr path = qrdir::normalize(qrdir::joinPath(base, getLocalization()));
		if (!qrdir::exists(path, true))
		{
			path = qrdir::normalize(qrdir::joinPath(base, getDefaultLocalization()));
		}
		return path;
	}

	void Dataset::loadTexts(const qstr& path)
	{
		qlog::write(logTag, "Loading texts: " + qlog::escaped(path));
		qarray<qstr> files = qrdir::files(path, true);
		// Name order on every machine: later files override earlier keys and may continue
		// a block left open by the one before.
		std::sort(files.begin(), files.end());
		bool inBlock = false;
		qstr key;
		qarray<qstr> lines;
		for (const qstr& file : files)
		{
			this->_checkFolderLimit(file, "Texts file");
			quarn::Resource resource;
			resource.open(file);
			qarray<qstr> fileLines = resource.readLines();
			resource.close();
			// Only a real UTF-8 byte-order mark: a first line may begin with any character.
			if (fileLines.size() > 0 && fileLines[0].startsWith("\xEF\xBB\xBF"))
			{
				fileLines[0] = fileLines[0].substr(3);
			}
			for (const qstr& line : fileLines)
			{
				if (!inBlock)
				{
					if (line == "{")
					{
						inBlock = true;
						lines.clear();
						continue;
					}
					size_t hash = line.find('#');
					key = (hash != std::string::npos ? qstr(line.substr(0, hash)) : line).trimmed();
					continue;
				}
				if (line != "}")
				{
					lines << line;
					continue;
				}
				inBlock = false;
				if (key != "")
				{
					this->texts[key] = lines.joined("\n");
				}
				lines.clear();
			}
		}
	}

	void Dataset::reloadTexts()
	{
		this->texts.clear();
		// A dataset without a file has no texts folder of its own.
		if (this->filename != "")
		{
			this->loadTexts(this->getTextsPath());
		}
	}

	bool Dataset::findTextEntry(const qstr& key, qstr* text)
	{
		qstr datasetName;
		qstr rest;
		if (key.split(".", datasetName, rest))
		{
			return getDatasetByName(datasetName)->findTextEntry(rest, text);
		}
		auto it = this->texts.find(key);
		if (it != this->texts.end())
		{
			if (text != nullptr)
			{
				*text = it->second;
			}
			return true;
		}
		if (text != nullptr)
		{
			*text = "ERROR: Text '" + key + "' not found!";
		}
		return false;
	}

	qstr Dataset::getText(const qstr& key)
	{
		qstr text;
		this->findTextEntry(key, &text);
		return text;
	}

	bool Dataset::hasText(const qstr& key)
	{
		return this->findTextEntry(key, nullptr);
	}

	qstr Dataset::getCompositeText(const qstr& key)
	{
		return this->parseCompositeTextKey(key);
	}
}
