-- Buttons, the menu's keys, and questions asked before something is thrown away.

-- A button: a plate with its text, lit under the pointer or by the keys. Without an action
-- it takes no clicks of its own (a region of the scene's action map lies under it); a
-- disabled button shows its text dimmed.
function demo.button(name, parent, x, y, text, action)
	local plate = object.create("ImageBox", name, parent, { x = x, y = y, w = 260, h = 56, image = "ui.menu_button",
		hit_test = action ~= nil and "enabled" or "disabled_recursive" })
	local label = object.create("Label", name .. "_text", plate, { x = 0, y = 0, w = 260, h = 56, font = demo.buttonFont,
		text = text, text_color = "FFF1D6", hit_test = "disabled" })
	local button = { plate = plate, label = label, enabled = true }
	function button.light(on)
		plate.image = (on and button.enabled) and "ui.menu_button_lit" or "ui.menu_button"
	end
	function button.enable(on)
		button.enabled = on
		label.text_color = on and "FFF1D6" or "7A7064"
		if not on then button.light(false) end
	end
	if action ~= nil then
		object.assignEvent(plate, "Click", action)
		-- Under the pointer it lights through its menu when it has one.
		demo.clickable[plate.__name] = { light = function(on) (button.hover or button.light)(on) end }
	end
	return button
end

-- The keys over a list of buttons, each { button, run, region }: the arrows move the light,
-- Return and space press the lit button, Escape runs the escape function. The pointer lights
-- the button it is over, or whose region (a handler table of the scene's action map) it is
-- over, so that keys and pointer agree.
function demo.menuKeys(entries, escape)
	local menu = { lit = nil }
	local function enabledFrom(start, step)
		local i = start
		for _ = 1, #entries do
			i = (i - 1 + step) % #entries + 1
			if entries[i].button.enabled then return i end
		end
		return nil
	end
	function menu.lightAt(i)
		if menu.lit ~= nil then entries[menu.lit].button.light(false) end
		menu.lit = i
		if i ~= nil then entries[i].button.light(true) end
	end
	function menu.key(key)
		local back = (key == 37 or key == 38)
		if back or key == 39 or key == 40 then
			menu.lightAt(enabledFrom(menu.lit or (back and 1 or 0), back and -1 or 1))
		elseif (key == 13 or key == 32) and menu.lit ~= nil then
			entries[menu.lit].run()
		elseif key == 27 and escape ~= nil then
			escape()
		end
	end
	for i, entry in ipairs(entries) do
		local function hover(on)
			if on and entry.button.enabled then menu.lightAt(i) end
		end
		entry.button.hover = hover
		if entry.region ~= nil then entry.region.hover = hover end
	end
	menu.lightAt(enabledFrom(0, 1))
	return menu
end

-- Asks a question in a box over everything while the game waits. The answers are
-- { caption, function or nil } in order; the first is lit at first and is what Escape
-- answers, so give the safe answer first.
function demo.ask(question, answers)
	if demo.question ~= nil then
		return
	end
	demo.question = {}
	ui.messageBox({ type = "demo_question", text = question, answers = answers })
end

function demo.answerKey(key)
	if demo.question ~= nil and demo.question.menu ~= nil then
		demo.question.menu.key(key)
	end
end

function ui.createMessageBox(box, kind, params)
	local base = box.name
	local answers = type(params.answers) == "table" and params.answers or { { "OK" } }
	-- Clicks beside the box go nowhere: the scene below must not take them.
	local blocker = object.create("ImageBox", base .. "_blocker", box, { x = 0, y = 0, w = 800, h = 600, image = "null" })
	object.assignEvent(blocker, "MouseDown", function() end)
	local textWidth = 520
	local h = math.ceil(font.getTextHeight(demo.font, params.text, textWidth))
	local panel = demo.panel(base .. "_panel", box, { x = 100, y = 0, w = 600, h = h + 124 })
	demo.placePanel(panel, 100, (600 - (h + 124)) / 2, 600, h + 124)
	demo.label(base .. "_text", panel, { x = 40, y = 22, w = textWidth, h = h, text = params.text,
		horz_formatting = "center_wrapped", text_color = "FFF1D6" })
	-- A click on a button runs its answer, and the box closes after it; a key closes it first.
	local entries = {}
	local left = 300 - (#answers * 268 - 8) / 2
	for i, answer in ipairs(answers) do
		local run = answer[2]
		local function answered()
			demo.question = nil
			if type(run) == "function" then run() end
		end
		local button = demo.button(base .. "_answer" .. i, panel, left + (i - 1) * 268, h + 46, answer[1], answered)
		entries[i] = { button = button, run = function()
			ui.cancelActiveMessageBox()
			answered()
		end }
	end
	demo.question = demo.question or {}
	demo.question.menu = demo.menuKeys(entries, entries[1].run)
end
