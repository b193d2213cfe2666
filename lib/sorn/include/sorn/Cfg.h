#pragma once
// CFG text: "[name]" or "[name]:extra" section headers, "key:value" lines below them,
// "#" comments; lines are trimmed of spaces and empty ones ignored.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

#include "sorn/CfgCategory.h"

namespace sorn
{
	// ":", between a key and its value.
	extern const qstr cfgSeparator;

	// The sections of the text in order. Malformed lines are logged as warnings and skipped;
	// nothing throws. The caller owns the result: destroyCfg it, then delete the array.
	qarray<CfgCategory*>* parseCfg(const qstr& text);
	// parseCfg of a game resource's text; throws when the resource cannot be read.
	qarray<CfgCategory*>* parseCfgResource(const qstr& filename);
	// Deletes every category and empties the array.
	void destroyCfg(qarray<CfgCategory*>& categories);
}
