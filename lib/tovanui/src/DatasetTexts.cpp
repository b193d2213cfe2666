// The dataset's texts. Reading texts files and composite keys arrive with the texts work.

#include "tovanui/Dataset.h"

namespace tovanui
{
	qstr Dataset::getText(const qstr& key)
	{
		auto it = this->texts.find(key);
		if (it != this->texts.end())
		{
			return it->second;
		}
		return "ERROR: Text '" + key + "' not found!";
	}

	bool Dataset::hasText(const qstr& key)
	{
		return this->texts.hasKey(key);
	}

	qstr Dataset::getCompositeText(const qstr& key)
	{
		return this->getText(key);
	}

	void Dataset::reloadTexts()
	{
		this->texts.clear();
	}
}
