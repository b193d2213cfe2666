#pragma once
// The names in a window's _NET_WM_STATE: what the window manager says of the window, or with
// none running, what the program wrote there itself. Empty for a window without it.
// Include it last: Xlib's macros (None, Bool, Status) must not reach the headers above.

#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kelmtest
{
	inline std::vector<std::string> netState(Display* display, unsigned long window)
	{
		std::vector<std::string> names;
		Atom type = None;
		int format = 0;
		unsigned long count = 0, after = 0;
		unsigned char* data = nullptr;
		if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type, &format,
			&count, &after, &data) == Success && data != nullptr)
		{
			for (unsigned long i = 0; i < count && format == 32; ++i)
			{
				char* name = XGetAtomName(display, reinterpret_cast<Atom*>(data)[i]);
				if (name != nullptr)
				{
					names.push_back(name);
					XFree(name);
				}
			}
			XFree(data);
		}
		return names;
	}
}
