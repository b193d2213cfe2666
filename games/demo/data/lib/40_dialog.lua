-- How conversations look: one panel at the bottom with the spoken line or the replies, as
-- tall as its text; its top moves up when a line or the replies need more room.

local lineWidth = 740
local replyTextWidth = 716

function demo.buildDialogPanel()
	demo.dialogPanel = demo.panel("demo_dialog", ui.root_object, { x = 0, y = 440, w = 800, h = 160, zorder = 800, visible = false })
	object.assignEvent(demo.dialogPanel, "Click", function() if dialog.isActive() then dialog.skip() end end)
	demo.dialogLine = demo.label("demo_dialog_line", demo.dialogPanel, { x = 30, y = 16, w = lineWidth, h = 120, text = "",
		horz_formatting = "left_wrapped", text_color = "FFF1D6", hit_test = "disabled" })
	demo.replies = {}
	for i = 1, 3 do
		local row = demo.make("ImageBox", "demo_reply" .. i, demo.dialogPanel,
			{ x = 20, y = 12 + (i - 1) * 46, w = 760, h = 42, image = "0xFFFFFF10", visible = false })
		local text = demo.label("demo_reply_text" .. i, row, { x = 22, y = 6, w = replyTextWidth, h = 30, text = "",
			text_color = "FFFFFF", hit_test = "disabled" })
		object.assignEvent(row, "Click", function() demo.chooseReply(i) end)
		demo.replies[i] = { row = row, text = text }
		-- A reply lights up under the pointer.
		demo.clickable[row.__name] = { light = function(on) row.image = on and "0xFFE9A040" or "0xFFFFFF10" end }
	end
end

-- The panel as tall as its content, its bottom at the screen's.
local function fitPanel(contentHeight)
	local h = math.max(100, contentHeight)
	demo.placePanel(demo.dialogPanel, 0, 600 - h, 800, h)
end

local function hideReplies()
	for _, reply in ipairs(demo.replies) do
		reply.row.visible = false
	end
end

function ui.startDialog()
	demo.dialogPanel.visible = true
	demo.bar.visible = false
	demo.dialogLine.text = ""
	hideReplies()
end

function ui.endDialog()
	demo.dialogPanel.visible = false
	demo.bar.visible = demo.playScenes[demo.activeScene] == true
	hideReplies()
end

function ui.displayDialogReplies(replies)
	demo.dialogLine.text = ""
	hideReplies()
	local y = 12
	for i, text in ipairs(replies) do
		local reply = demo.replies[i]
		if reply ~= nil then
			local shown = i .. ". " .. text
			local h = math.ceil(font.getTextHeight(demo.font, shown, replyTextWidth))
			reply.text.text = shown
			reply.text.h = h
			reply.row.y, reply.row.h = y, h + 12
			reply.row.visible = true
			y = y + h + 12 + 4
		end
	end
	fitPanel(y + 8)
end

-- Shows a line and answers how long it stays: long enough to read it.
function ui.displayDialog(speaker, text)
	hideReplies()
	local line = speaker .. ": " .. text
	local h = math.ceil(font.getTextHeight(demo.font, line, lineWidth))
	demo.dialogLine.text = line
	demo.dialogLine.h = h
	fitPanel(h + 32)
	demo.dialogLine.y = (demo.dialogPanel.h - h) / 2
	return 1.5 + string.len(text) * 0.04
end

function demo.chooseReply(i)
	if dialog.isActive() and i <= dialog.getNumReplies() then
		dialog.chooseReply(i - 1)
	end
end

-- Keys in a conversation: 1, 2, 3 choose a reply; Return or space skip the line being said.
function demo.dialogKey(key)
	if key >= 49 and key <= 51 then
		demo.chooseReply(key - 48)
	elseif (key == 13 or key == 32) and dialog.getNumReplies() == 0 then
		dialog.skip()
	end
end
