#pragma once
// System message boxes with a result callback and an option that ends the application.

#include <quarn/qmap.h>
#include <quarn/qstr.h>

namespace tovan
{
	// Bit mask of the buttons a box offers; also the answer handed to the callback.
	enum MessageBoxButton
	{
		OK = 1,
		CANCEL = 2,
		YES = 4,
		NO = 8
	};

	// Bit mask of a box's icon and behaviour.
	enum MessageBoxStyle
	{
		INFO = 1,
		WARNING = 2,
		QUESTION = 4,
		// Owned by the window, when one exists.
		MODAL = 8,
		// Ends the application once the box is closed.
		TERMINATE_APP = 16,
		// Shown amid play: SIGINT, SIGTERM and SIGHUP end the box alone, as closing it by its frame
		// does, and then end the application as they do without a box, a close that cannot be
		// cancelled; once one came, such a box is not shown and gives its dismissed answer at once.
		// Otherwise they end the application, box and all, as they end any program: for a box
		// after which it ends anyway.
		SIGNALS_CLOSE_WINDOW = 32
	};

	inline MessageBoxButton operator|(MessageBoxButton a, MessageBoxButton b) { return (MessageBoxButton)((int)a | (int)b); }
	inline MessageBoxStyle operator|(MessageBoxStyle a, MessageBoxStyle b) { return (MessageBoxStyle)((int)a | (int)b); }

	// Receives the button that closed the box.
	typedef void (*MessageBoxCallback)(MessageBoxButton button);

	// Shows a box and returns once it is closed and the callback has run. With TERMINATE_APP
	// the main loop ends and the window is destroyed before the box shows, and afterwards the
	// log is written out and the process ends with exit code 1.
	void showMessageBox(const qstr& title, const qstr& text, MessageBoxButton buttons, MessageBoxStyle style,
		MessageBoxCallback callback = nullptr, const qmap<MessageBoxButton, qstr>& customButtonTitles = qmap<MessageBoxButton, qstr>());
	// Shows a box without the TERMINATE_APP handling. Custom button titles are not used on this platform.
	void showPlatformMessageBox(const qstr& title, const qstr& text, MessageBoxButton buttons, MessageBoxStyle style,
		MessageBoxCallback callback = nullptr, const qmap<MessageBoxButton, qstr>& customButtonTitles = qmap<MessageBoxButton, qstr>());
}
