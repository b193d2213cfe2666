#pragma once
// Numbers to text and back always use the "C" locale, whatever the user's is.

#include <locale.h>

namespace quarn
{
	// The "C" locale object, made once.
	locale_t cLocale();

	// Switches the calling thread to the "C" locale for its lifetime.
	class CLocaleScope
	{
	public:
		CLocaleScope();
		~CLocaleScope();
		CLocaleScope(const CLocaleScope&) = delete;
		CLocaleScope& operator=(const CLocaleScope&) = delete;

	private:
		locale_t previous;
	};
}
