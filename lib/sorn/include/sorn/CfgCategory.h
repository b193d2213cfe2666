#pragma once

#include <quarn/qmap.h>
#include <quarn/qstr.h>

namespace sorn
{
	// One "[name]:extra" section of CFG text with its key-value lines.
	class CfgCategory
	{
	public:
		// The text between "[" and "]" of the header line.
		qstr name;
		// The text after the ":" that follows "]"; empty when there is none.
		qstr extra;
		// Key to value; the first definition of a key wins.
		qmap<qstr, qstr> values;

		// A category with no values.
		CfgCategory(const qstr& name, const qstr& extra);
	};
}
