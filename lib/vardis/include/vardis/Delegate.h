#pragma once
// The application's side of the library: it computes progress values on request and may
// hear of online-service events (which an offline manager never sends).

#include <quarn/qstr.h>

namespace vardis
{
	class Delegate
	{
	public:
		virtual ~Delegate() = default;

		// The progress of the named achievement as the application computes it; a negative
		// answer counts as 0.
		virtual float calcProgress(const qstr& name) = 0;

		// Online-service notifications; the defaults do nothing.
		virtual void onLoggedIn() { }
		virtual void onLoginFailed() { }
		virtual void onLoaded() { }
		virtual void onLoadFailed() { }
		virtual void onSubmitted(const qstr& name) { (void)name; }
		virtual void onSubmitFailed(const qstr& name) { (void)name; }
		virtual void onNativeUIClosed() { }
	};
}
