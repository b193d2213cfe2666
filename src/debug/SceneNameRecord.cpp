/*
 * The set decides membership, and the list keeps each new name in first-use order.
 */
#include "debug/SceneNameRecord.h"

bool SceneNameRecord::add(const qstr& name)
{
	if (!this->known.insert(name).second)
	{
		return false;
	}
	this->names.push_back(name);
	return true;
}

void SceneNameRecord::clear()
{
	this->names.clear();
	this->known.clear();
}
