#pragma once
// The probe that the tests playing the demo in the real player program put into the game.

namespace demotest
{
	// Said into the log from inside the game, so that the test waits on what the game does
	// instead of guessing times: a scene that takes clicks (shown, no transition or loading
	// running), a line of a conversation and the replies offered. It drives nothing.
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
