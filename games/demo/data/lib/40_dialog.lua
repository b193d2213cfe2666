-- How conversations look: one panel at the bottom with the spoken line or the replies.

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
	for i, text in ipairs(replies) do
		local reply = demo.replies[i]
		if reply ~= nil then
			reply.text.text = i .. ". " .. text
			reply.row.visible = true
		end
	end
end

-- Shows a line and answers how long it stays: long enough to read it.
function ui.displayDialog(speaker, text)
	hideReplies()
	demo.dialogLine.text = speaker .. ": " .. text
	return 1.5 + string.len(text) * 0.04
end

function demo.chooseReply(i)
	if dialog.isActive() and i <= dialog.getNumReplies() then
		dialog.chooseReply(i - 1)
	end
end
