#pragma once
// Names a scene's code has used, in the order first used, each once. Looking a name up
// does not walk the list: variable reads record on every access.

#include <string>
#include <unordered_set>

#include <quarn/qarray.h>
#include <quarn/qstr.h>

class SceneNameRecord
{
public:
	// Appends the name unless it is there already (whole text, case-sensitive); true when
	// it was added.
	bool add(const qstr& name);
	void clear();
	bool contains(const qstr& name) const { return this->known.count(name) > 0; }
	const qarray<qstr>& getNames() const { return this->names; }
	size_t size() const { return this->names.size(); }

private:
	qarray<qstr> names;
	std::unordered_set<std::string> known;
};
