/*
 * Makes the "C" locale once and lets a scope switch its own thread to it, then back.
 */
#include "CLocale.h"

namespace quarn
{
	locale_t cLocale()
	{
		static locale_t locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
		return locale;
	}

	CLocaleScope::CLocaleScope() : previous((locale_t)0)
	{
		locale_t c = cLocale();
		// A failed newlocale leaves the thread's locale as it was, and the destructor then
		// restores nothing.
		if (c != (locale_t)0)
		{
			this->previous = uselocale(c);
		}
	}

	CLocaleScope::~CLocaleScope()
	{
		if (this->previous != (locale_t)0)
		{
			uselocale(this->previous);
		}
	}
}
