#pragma once
// The probe that the tests playing the demo in the real player program put into the game.

namespace demotest
{
	// Said into the log from inside the game, so that the test waits on what the game does
	// instead of guessing times: a scene that takes clicks (shown, no transition or loading
	// running), where the game has the pointer (the error screen's frames included), a press
	// and a release it took, a line of a conversation and the replies offered. It drives nothing.
	inline const char* const personProbe = R"(
local shown = nil
local activated = ui.OnSceneActivated
function ui.OnSceneActivated(name)
	shown = nil
	if activated ~= nil then activated(name) end
end
local update = ui.update
function ui.update(dt)
	if update ~= nil then update(dt) end
	if scene.isTransitionActive() then
		shown = nil
	elseif shown == nil then
		shown = tostring(vars.active_scene)
		kelm.log("probe: ready " .. shown)
	end
end
local pointerX, pointerY = nil, nil
local function pointerAt(x, y)
	x, y = math.floor(x + 0.5), math.floor(y + 0.5)
	if x ~= pointerX or y ~= pointerY then
		pointerX, pointerY = x, y
		kelm.log(string.format("probe: pointer %d,%d.", x, y))
	end
end
local moved = ui.updateCursorPosition
function ui.updateCursorPosition(x, y)
	if moved ~= nil then moved(x, y) end
	pointerAt(x, y)
end
-- Asked every frame the pointer is over the window, the error screen's frames too, when no
-- other script runs: where the game has the pointer then shows that it took the input before.
local cursorMode = ui.getCursorMode
function ui.getCursorMode()
	pointerAt(ui.getCursorPos())
	if cursorMode ~= nil then return cursorMode() end
	return ""
end
local pressed = ui.OnPointerPressed
function ui.OnPointerPressed()
	kelm.log("probe: pressed")
	if pressed ~= nil then pressed() end
end
local released = ui.OnPointerReleased
function ui.OnPointerReleased()
	kelm.log("probe: released")
	if released ~= nil then released() end
end
local line = ui.displayDialog
function ui.displayDialog(speaker, text)
	kelm.log("probe: line")
	if line ~= nil then return line(speaker, text) end
	return 1
end
local replies = ui.displayDialogReplies
function ui.displayDialogReplies(list)
	if replies ~= nil then replies(list) end
	-- Where the first reply is drawn: the panel grows with its text.
	local row = demo.replies[1].row
	kelm.log(string.format("probe: replies %d,%d.", demo.dialogPanel.x + row.x + row.w / 2, demo.dialogPanel.y + row.y + row.h / 2))
end
)";
}
