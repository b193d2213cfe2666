-- The interface: loading screen, inventory bar, messages, the achievement notice, the dialog
-- panel and the keys.
ui = ui or {}

demo.font = "main"
demo.smallFont = "small"
demo.buttonFont = "button"
demo.selected = ""

-- Builds an object under a parent of the interface; properties as object.create takes them.
function demo.make(kind, name, parent, props)
	return object.create(kind, name, parent or ui.root_object, props or {})
end

function demo.label(name, parent, props)
	props.font = props.font or demo.font
	return demo.make("Label", name, parent, props)
end

-- A dark panel with a light rule along its top, for notes, the dialog and questions. It takes
-- no clicks of its own unless the caller gives it a handler.
function demo.panel(name, parent, props)
	props.image = "0x10141ED9"
	local panel = demo.make("ImageBox", name, parent, props)
	demo.make("ImageBox", name .. "_rule", panel, { x = 0, y = 0, w = props.w, h = 2, image = "0xC8A070", hit_test = "disabled" })
	return panel
end

-- Moves and sizes a panel made by demo.panel, its rule along.
function demo.placePanel(panel, x, y, w, h)
	panel.x, panel.y, panel.w, panel.h = x, y, w, h
	object.getObject(panel.__name .. "_rule").w = w
end

function ui.setup()
	demo.createVars()
	font.create("DejaVuSans.ttf", demo.font, 22, 1)
	font.create("DejaVuSans.ttf", demo.smallFont, 17, 1)
	font.create("DejaVuSans.ttf", demo.buttonFont, 30, 1)
end

function ui.init()
	-- One profile, made on the first start and taken up again on every later one.
	local folder = next(profile.list())
	if folder == nil then
		folder = profile.create("Player")
	end
	profile.change(folder)
	demo.buildInterface()
end

function demo.buildInterface()
	local root = ui.root_object
	demo.bar = demo.make("Container", "demo_bar", root, { x = 0, y = 504, w = 800, h = 96, zorder = 500, visible = false })
	demo.make("ImageBox", "demo_bar_back", demo.bar, { x = 0, y = 0, w = 800, h = 96, image = "inventory_bar" })
	-- The engine's inventory pane shows the held items; clicks select, combine and drag them.
	demo.pane = demo.make("kelm.InventoryPane", "demo_pane", demo.bar,
		{ x = 150, y = 10, w = 540, h = 76, allowItemUseButton = false, font = demo.smallFont })
	-- Its frames: a soft one under the pointer, a bright one round the item in hand.
	demo.slotHover = object.getObject(demo.pane.selector)
	demo.slotHover.image = "InventoryPane/slot_hover"
	object.getObject(demo.pane.selected_selector).image = "InventoryPane/slot_selected"
	-- The name of the item under the pointer, or what a click on it does with the one in hand,
	-- just above its slot (demo.updatePointer places it).
	demo.rollover = demo.label("demo_rollover", demo.bar, { x = 150, y = -30, w = 540, h = 28, font = demo.smallFont, text = "",
		text_color = "FFF1D6", effect = "border", hit_test = "disabled", visible = false })

	demo.noteBack = demo.panel("demo_note", root, { x = 100, y = 12, w = 600, h = 44, zorder = 900, visible = false, hit_test = "disabled_recursive" })
	demo.note = demo.label("demo_note_text", demo.noteBack, { x = 20, y = 8, w = 560, h = 28, text = "",
		horz_formatting = "center_wrapped", text_color = "FFF1D6" })

	demo.notice = demo.panel("demo_notice", root, { x = 440, y = 500, w = 340, h = 76, zorder = 950, visible = false, hit_test = "disabled_recursive" })
	demo.label("demo_notice_title", demo.notice, { x = 12, y = 10, w = 316, h = 24, font = demo.smallFont, text = "Achievement unlocked", text_color = "C8A070" })
	demo.noticeText = demo.label("demo_notice_text", demo.notice, { x = 12, y = 38, w = 316, h = 28, text = "", text_color = "FFFFFF" })

	demo.buildDialogPanel()
	demo.buildPointer()

	demo.loading = demo.make("ImageBox", "demo_loading", root, { x = 0, y = 0, w = 800, h = 600, zorder = 20000, image = "loading", visible = false, hit_test = "disabled_recursive" })
	demo.noteLeft = 0
	demo.noticeLeft = 0
end

-- Loading screens: the picture covers the switch between chapters.
-- It stays a moment after the load, so that a fast load does not merely flicker.
function ui.OnBeginLoading(name)
	if demo.loading ~= nil and name ~= "ui" then
		demo.loading.visible = true
		demo.loadingLeft = nil
	end
end

function ui.OnFinishLoading(name)
	if demo.loading ~= nil and demo.loading.visible then
		demo.loadingLeft = 0.6
	end
end

function ui.OnUpdateLoading(progress)
end

-- A restart resumes where the player was; the menu and the ending are never resumed.
function ui.OnSceneChanging(target, previous)
	if previous == "" and target == "shore.title" and demo.playScenes[vars.demo_scene] then
		return vars.demo_scene
	end
	return
end

function ui.OnSceneActivated(name)
	demo.activeScene = name
	local playing = demo.playScenes[name] == true
	if demo.bar ~= nil then
		demo.bar.visible = playing
		demo.placeNotice()
	end
	if playing then
		vars.demo_scene = name
		demo.save()
	end
end

function ui.OnSceneChanged(name)
end

-- Keys: F11 (122) switches between full screen and a window, as Alt+Enter does. A question on
-- screen takes Return and Escape, the menu its own keys; elsewhere Escape opens the menu and the
-- dialog takes the number of a reply, Return or space skip a line.
function ui.OnKeyDown(key)
	if key == 122 then
		sys.setFullscreen(not sys.isFullscreen())
	elseif ui.isMessageBoxActive() then
		demo.answerKey(key)
	elseif demo.menu ~= nil then
		demo.menu.key(key)
	elseif key == 27 then
		if demo.activeScene ~= "shore.title" then
			if dialog.isActive() then dialog.stop() end
			scene.switch("shore.title")
		end
	elseif dialog.isActive() then
		demo.dialogKey(key)
	end
end

-- The window changed (full screen or back, by either key): the choice holds for the next start.
function ui.OnWindowSizeChanged(width, height)
	local on = sys.isFullscreen() and 1 or 0
	if cfg.fullscreen ~= on then
		cfg.fullscreen = on
		cfg.save()
	end
end

function ui.update(dt)
	if demo.loadingLeft ~= nil then
		demo.loadingLeft = demo.loadingLeft - dt
		if demo.loadingLeft <= 0 then
			demo.loadingLeft = nil
			demo.loading.visible = false
		end
	end
	if demo.noteLeft > 0 then
		demo.noteLeft = demo.noteLeft - dt
		if demo.noteLeft <= 0 then
			demo.note.text = ""
			demo.noteBack.visible = false
		end
	end
	if demo.noticeLeft > 0 then
		demo.noticeLeft = demo.noticeLeft - dt
		if demo.noticeLeft <= 0 then demo.notice.visible = false end
		demo.placeNotice()
	end
	demo.updatePointer()
end

-- A line at the top of the screen, on a panel as large as its text, for as long as it takes
-- to read it.
function demo.say(text)
	kelm.log("note: " .. text)
	if demo.note == nil then
		return
	end
	local wrap = math.min(560, math.ceil(font.getTextWidth(demo.font, text)) + 2)
	local height = math.ceil(font.getTextHeight(demo.font, text, wrap))
	demo.note.text = text
	demo.note.w, demo.note.h = wrap, height
	demo.placePanel(demo.noteBack, 400 - (wrap + 40) / 2, 12, wrap + 40, height + 16)
	demo.noteBack.visible = true
	demo.noteLeft = math.max(3, 1 + string.len(text) * 0.06)
end

-- Takes down the line on show: a scene that needs the whole screen starts clear.
function demo.hush()
	demo.noteLeft = 0
	if demo.note ~= nil then
		demo.note.text = ""
		demo.noteBack.visible = false
	end
end

-- A line that gives way: it waits for no one, and is not shown over a line still being read.
function demo.hint(text)
	if demo.noteLeft <= 0 then
		demo.say(text)
	end
end

-- Low on the right, clear of the titles; above the bar while the bar is shown. A scene that
-- unlocks one as it starts hides the bar only after: the notice follows the bar.
function demo.placeNotice()
	demo.notice.y = demo.bar.visible and 414 or 500
end

function ui.OnAchievementUnlocked(name)
	local titles = { keeper_of_the_light = "Keeper of the Light" }
	kelm.log("achievement unlocked: " .. name)
	if demo.notice ~= nil then
		demo.noticeText.text = titles[name] or name
		demo.placeNotice()
		demo.notice.visible = true
		demo.noticeLeft = 5
	end
end

function ui.OnAchievementProgressChanged(name, progress)
end

function ui.OnUseItemFail(item)
	demo.say("That does not work.")
end
