#pragma once
// The items the player holds: the state variable "items", the held names joined by "," in
// the order they were added, a name repeated once per item held. These functions are the
// only code that reads or writes that list item by item; the selected item lives in the
// user-interface object. An item exists for the game when the user-interface chapter's own
// image map holds "items/<name>".
//
// Items give the game its puzzles through global script hooks, all optional:
// inv_use_item_<x>(), inv_combine_<a>_and_<b>() (either order serves the pair) and
// item_<x>_count(). The hooks are found by name and called directly, never through code
// built from the name, and only names of letters, digits and "_" have hooks.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovanui/exception.h>

// An item name without its image "items/<name>" in the user-interface chapter.
class _ItemImageError : public tovanui::_GenericException
{
public:
	_ItemImageError(const qstr& name, const char* sourceFile, int line);
	qstr name;
};

// A name that cannot be an item: the list would split it, and no hook could be named after it.
class _ItemNameError : public tovanui::_GenericException
{
public:
	_ItemNameError(const qstr& name, const char* sourceFile, int line);
};

namespace Inventory
{
	// Letters, digits and "_", at least one.
	bool isNameAllowed(const qstr& name);
	// Throws _ItemNameError for a name isNameAllowed refuses.
	void checkName(const qstr& name);

	bool isItemValid(const qstr& name);
	// False, never an error, for a name without an item image.
	bool hasItem(const qstr& name);
	// The held names in list order, repeats included.
	qarray<qstr> getItems();
	// Throws _ItemImageError for a name without an item image.
	int getItemCount(const qstr& name);
	// Appends one; refuses a name that is not allowed or has no image, changing nothing.
	void addItem(const qstr& name);
	// Removes the last appearance; nothing at all when the item is not held.
	void removeItem(const qstr& name);
	// Deselects and empties the list, with no removal notifications.
	void clear();
	// "" deselects; any other name must be allowed and have an image.
	void selectItem(const qstr& name);
	qstr getSelectedItem();

	bool hasUseHandler(const qstr& name);
	// Runs inv_use_item_<name> when it is defined; a script error goes to the error screen.
	void useItem(const qstr& name);
	// The pair's combine hook in either order (first, second wins), else the failed use of
	// the first; a script error goes to the error screen.
	void combineItems(const qstr& first, const qstr& second);
	// What item_<name>_count() gives: its one result read as an integer; 1 without the hook,
	// for any other number of results and, logged, for a script error.
	int getCountFromHook(const qstr& name);
}
