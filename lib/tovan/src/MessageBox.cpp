/*
 * Shows a message box through kelmwin and passes the pressed button to a callback supplied by the
 * caller. showMessageBox handles TERMINATE_APP first: it stops and destroys the global window,
 * makes the box modal and removes the close-window signal, shows the box, then finalizes the log,
 * flushes the C streams and exits with status 1. showPlatformMessageBox maps the tovan button and
 * style flags onto kelmwin values. For a modal box it uses the main window as owner when that
 * window is a Win32_Window, and it translates the answer back into a MessageBoxButton. The
 * callback is stored in a file-level variable before the box is shown.
 */
#include "tovan/MessageBox.h"

#include <cstdio>
#include <cstdlib>

#include <kelmwin/MessageBox.h>
#include <quarn/qlog.h>

#include "tovan/Win32_Window.h"
#include "tovan/tovanMain.h"

namespace tovan
{
	// Callback of the box being shown.
	static MessageBoxCallback messageBoxCallback = nullptr;

	static kelmwin::MessageBoxButtons platformButtons(int buttons)
	{
		// The tests run in order, so OK together with CANCEL wins: OK|YES|NO|CANCEL gives
		// OkCancel, and any unmatched mix falls back to Ok.
		if ((buttons & OK) && (buttons & CANCEL))
		{
			return kelmwin::MessageBoxButtons::OkCancel;
		}
		if ((buttons & YES) && (buttons & NO) && (buttons & CANCEL))
		{
			return kelmwin::MessageBoxButtons::YesNoCancel;
		}
		if (!(buttons & OK) && (buttons & YES) && (buttons & NO))
		{
			return kelmwin::MessageBoxButtons::YesNo;
		}
		return kelmwin::MessageBoxButtons::Ok;
	}

	static kelmwin::MessageBoxStyle platformStyle(int style)
	{
		// The first matching flag wins, so INFO|WARNING shows as Info.
		if (style & INFO)
		{
			return kelmwin::MessageBoxStyle::Info;
		}
		if (style & WARNING)
		{
			return kelmwin::MessageBoxStyle::Warning;
		}
		if (style & QUESTION)
		{
			return kelmwin::MessageBoxStyle::Question;
		}
		return kelmwin::MessageBoxStyle::None;
	}

	void showMessageBox(const qstr& title, const qstr& text, MessageBoxButton buttons, MessageBoxStyle style,
		MessageBoxCallback callback, const qmap<MessageBoxButton, qstr>& customButtonTitles)
	{
		bool terminate = ((style & TERMINATE_APP) != 0);
		if (terminate)
		{
			if (window != nullptr)
			{
				window->terminateMainLoop();
				window->destroy();
			}
			// Nothing is left to close.
			style = (MessageBoxStyle)((style | MODAL) & ~SIGNALS_CLOSE_WINDOW);
		}
		showPlatformMessageBox(title, text, buttons, style, callback, customButtonTitles);
		if (terminate)
		{
			// The box reports a failure: keep its log and tell whoever started us.
			qlog::finalize();
			fflush(nullptr);
			// std::_Exit ends the process without running atexit handlers or static destructors.
			// That is why the log is finalized and all C streams are flushed just before it.
			std::_Exit(1);
		}
	}

	void showPlatformMessageBox(const qstr& title, const qstr& text, MessageBoxButton buttons, MessageBoxStyle style,
		MessageBoxCallback callback, const qmap<MessageBoxButton, qstr>&)
	{
		messageBoxCallback = callback;
		const kelmwin::Window* owner = nullptr;
		if ((style & MODAL) && window != nullptr)
		{
			Win32_Window* platformWindow = dynamic_cast<Win32_Window*>(window);
			if (platformWindow != nullptr)
			{
				owner = platformWindow->getPlatformWindow();
			}
		}
		kelmwin::MessageBoxSignals signals =
			((style & SIGNALS_CLOSE_WINDOW) ? kelmwin::MessageBoxSignals::EndTheBox : kelmwin::MessageBoxSignals::EndTheProcess);
		kelmwin::MessageBoxAnswer answer = kelmwin::showMessageBox(title, text, platformButtons(buttons), platformStyle(style), owner, signals);
		MessageBoxButton button = OK;
		switch (answer)
		{
		case kelmwin::MessageBoxAnswer::Ok:
			button = OK;
			break;
		case kelmwin::MessageBoxAnswer::Cancel:
			button = CANCEL;
			break;
		case kelmwin::MessageBoxAnswer::Yes:
			button = YES;
			break;
		case kelmwin::MessageBoxAnswer::No:
			button = NO;
			break;
		// An answer with no mapping is logged, and the callback is not called.
		default:
			qlog::error(logTag, "Unknown message box callback: " + qstr((int)answer));
			return;
		}
		if (messageBoxCallback != nullptr)
		{
			messageBoxCallback(button);
		}
	}
}
