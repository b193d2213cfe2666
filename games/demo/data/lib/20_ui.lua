-- The interface: loading screen, inventory bar, the held item at the pointer, messages,
-- the achievement notice, the dialog panel and the menu key.
ui = ui or {}

demo.font = "main"
demo.smallFont = "small"
demo.selected = ""

-- Builds an object under a parent of the interface; properties as object.create takes them.
local function make(kind, name, parent, props)
	return object.create(kind, name, parent or ui.root_object, props or {})
end

local function label(name, parent, props)
	props.font = props.font or demo.font
	return make("Label", name, parent, props)
end

function ui.setup()
	demo.createVars()
	font.create("DejaVuSans.ttf", demo.font, 22, 1)
	font.create("DejaVuSans.ttf", demo.smallFont, 17, 1)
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
	demo.bar = make("Container", "demo_bar", root, { x = 0, y = 504, w = 800, h = 96, zorder = 500, visible = false })
	make("ImageBox", "demo_bar_back", demo.bar, { x = 0, y = 0, w = 800, h = 96, image = "inventory_bar" })
	-- The engine's inventory pane shows the held items; clicks select, combine and drag them.
	demo.pane = make("kelm.InventoryPane", "demo_pane", demo.bar,
		{ x = 150, y = 10, w = 540, h = 76, allowItemUseButton = false, font = demo.smallFont })

	demo.note = label("demo_note", root, { x = 100, y = 16, w = 600, h = 40, zorder = 900, text = "",
		horz_formatting = "center", text_color = "FFF1D6" })

	demo.notice = make("ImageBox", "demo_notice", root, { x = 440, y = 20, w = 340, h = 70, zorder = 950, image = "panel", visible = false })
	label("demo_notice_title", demo.notice, { x = 12, y = 8, w = 316, h = 24, font = demo.smallFont, text = "Achievement unlocked", text_color = "C8A070" })
	demo.noticeText = label("demo_notice_text", demo.notice, { x = 12, y = 34, w = 316, h = 28, text = "", text_color = "FFFFFF" })

	demo.dialogPanel = make("ImageBox", "demo_dialog", root, { x = 0, y = 440, w = 800, h = 160, zorder = 800, image = "panel", visible = false })
	object.assignEvent(demo.dialogPanel, "Click", function() if dialog.isActive() then dialog.skip() end end)
	demo.dialogLine = label("demo_dialog_line", demo.dialogPanel, { x = 30, y = 16, w = 740, h = 120, text = "",
		horz_formatting = "left_wrapped", text_color = "FFF1D6", hit_test = "disabled" })
	demo.replies = {}
	for i = 1, 3 do
		local row = make("ImageBox", "demo_reply" .. i, demo.dialogPanel,
			{ x = 20, y = 12 + (i - 1) * 46, w = 760, h = 42, image = "0xFFFFFF10", visible = false })
		local text = label("demo_reply_text" .. i, row, { x = 12, y = 8, w = 740, h = 30, text = "", text_color = "FFFFFF", hit_test = "disabled" })
		object.assignEvent(row, "Click", function() demo.chooseReply(i) end)
		demo.replies[i] = { row = row, text = text }
	end

	demo.loading = make("ImageBox", "demo_loading", root, { x = 0, y = 0, w = 800, h = 600, zorder = 20000, image = "loading", visible = false, hit_test = "disabled_recursive" })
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
	if demo.bar ~= nil then demo.bar.visible = playing end
	if playing then
		vars.demo_scene = name
		demo.save()
	end
end

function ui.OnSceneChanged(name)
end

function ui.OnKeyDown(key)
	-- Escape (27) opens the menu.
	if key == 27 and demo.activeScene ~= "shore.title" then
		if dialog.isActive() then dialog.stop() end
		scene.switch("shore.title")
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
		if demo.noteLeft <= 0 then demo.note.text = "" end
	end
	if demo.noticeLeft > 0 then
		demo.noticeLeft = demo.noticeLeft - dt
		if demo.noticeLeft <= 0 then demo.notice.visible = false end
	end
end

-- A line at the top of the screen for a few seconds.
function demo.say(text)
	kelm.log("note: " .. text)
	if demo.note ~= nil then
		demo.note.text = text
		demo.noteLeft = 3
	end
end

function ui.OnAchievementUnlocked(name)
	local titles = { keeper_of_the_light = "Keeper of the Light" }
	kelm.log("achievement unlocked: " .. name)
	if demo.notice ~= nil then
		demo.noticeText.text = titles[name] or name
		demo.notice.visible = true
		demo.noticeLeft = 5
	end
end

function ui.OnAchievementProgressChanged(name, progress)
end

-- The held item rides along with the pointer.
function ui.getCursorMode()
	local item = ui.getSelectedItem()
	if item ~= nil and item ~= "" then
		return "item:" .. item, "pointer"
	end
	return "", "pointer"
end

function ui.createCursor(mode, holder)
	local item = string.match(mode, "^item:(.*)$")
	if item ~= nil then
		object.create("ImageBox", "", holder, { x = -8, y = -8, w = 64, h = 64, image = "items/" .. item, hit_test = "disabled" })
	end
end

function ui.OnUseItemFail(item)
	demo.say("That does not work.")
end
