/*
 * Builds one CFG section with its name, extra and no values yet.
 */
#include "sorn/CfgCategory.h"

namespace sorn
{
	CfgCategory::CfgCategory(const qstr& name, const qstr& extra) : name(name), extra(extra)
	{
	}
}
