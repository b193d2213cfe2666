-- What the pointer is over, and how the player sees it: the hand cursor over anything that
-- answers a click, a caption naming the place in the scene, buttons and replies that light up,
-- and the held item riding along with the pointer.

-- Interface and scene objects that answer a click, by full name: { light = function(on) } or {}.
demo.clickable = {}
-- What the pointer was over at the last update: kind "" (nothing), "object", "item" or "region".
demo.pointed = { kind = "", target = "" }

function demo.buildPointer()
	demo.caption = demo.label("demo_caption", ui.root_object, { x = 0, y = 0, w = 10, h = 26, zorder = 5000, font = demo.smallFont,
		text = "", text_color = "FFF1D6", background_color = "10141ECC", visible = false, hit_test = "disabled" })
end

-- The handler table of a colour of the active scene's action map ("_RRGGBB" in the scene's
-- environment), or nil.
function demo.regionHandlers(colour)
	local chapter, name = string.match(demo.activeScene or "", "^([^.]+)%.(.+)$")
	local environment = chapter and rawget(_G, chapter)
	environment = type(environment) == "table" and rawget(environment, name) or nil
	local handlers = type(environment) == "table" and rawget(environment, "_" .. colour) or nil
	if type(handlers) ~= "table" or (handlers.active ~= nil and not handlers.active()) then
		return nil
	end
	return handlers
end

-- Nothing answers the pointer while the picture changes or a film plays.
local function busy()
	return demo.activeScene == nil or scene.isTransitionActive() or demo.loading.visible or demo.crossing ~= nil
end

-- Finds what is under the pointer: a clickable object, an item of the bar or a region.
local function find(x, y)
	if busy() then
		return "", ""
	end
	local hit = object.getChildUnderPoint(ui.root_object, x, y)
	local name = hit ~= nil and hit.__name or ""
	if demo.clickable[name] ~= nil then
		return "object", name
	end
	if demo.bar.visible and demo.slotHover.visible then
		return "item", ""
	end
	-- Anything else of the interface covers the scene; so do a dialog and a question.
	local interface = string.sub(name, 1, 3) == "ui." and name ~= kelm.viewport.__name
	if interface or dialog.isActive() or ui.isMessageBoxActive() then
		return "", ""
	end
	local colour = scene.getActionMapColorAt(x, y)
	if colour ~= "000000" and demo.regionHandlers(colour) ~= nil then
		return "region", colour
	end
	return "", ""
end

local function light(kind, target, on)
	local handlers = nil
	if kind == "object" then
		handlers = demo.clickable[target]
	elseif kind == "region" then
		handlers = demo.regionHandlers(target)
	end
	local lit = handlers and (handlers.light or handlers.hover)
	if lit ~= nil then lit(on) end
end

-- Names that keep their capital inside a sentence.
demo.properNames = { Maren = true }

-- A name as it reads inside a sentence: item and place names begin with a capital, since each
-- is also shown alone, and only a proper name keeps it there ("the rowboat", "Maren").
function demo.inSentence(name)
	local first = string.match(name, "^%a+")
	if first == nil or demo.properNames[first] then
		return name
	end
	return string.lower(string.sub(name, 1, 1)) .. string.sub(name, 2)
end

-- An item's name as the interface's texts give it, shown alone ("Old iron key").
function demo.itemName(item)
	return text.getText("{%s}obj_" .. item)
end

-- What a click there does with the item in hand: "Use <item> on <place>", in the interface's
-- texts.
function demo.useCaption(item, place)
	return string.format(text.getText("{%s}USE_ITEM_ON"), demo.inSentence(demo.itemName(item)), demo.inSentence(place))
end

-- What a click on another item of the bar does with the one in hand, the same way: "Use
-- <item in hand> with <item>".
function demo.combineCaption(held, item)
	return string.format(text.getText("{%s}USE_ITEM_WITH"), demo.inSentence(demo.itemName(held)),
		demo.inSentence(demo.itemName(item)))
end

-- The bounds of a held item's slot on the bar, or nil.
local function slotOf(item)
	local name = demo.pane["itemObject:" .. item]
	local button = (name ~= nil and name ~= "") and object.getObject(name) or nil
	return button and object.getBoundingRect(button)
end

-- The held item whose slot is under the point and the slot's bounds, or "", nil.
local function itemAt(x, y)
	for item in string.gmatch(vars.items, "[^,]+") do
		local r = slotOf(item)
		if r ~= nil and x >= r.x and x < r.x + r.w and y >= r.y and y < r.y + r.h then
			return item, r
		end
	end
	return "", nil
end

-- Shows a label of the small font with the text, as wide as the text and the margin, centred
-- on the screen's x but kept on the screen; parentX is where its parent stands.
local function showCentred(label, text, margin, x, parentX)
	if label.text ~= text then
		label.text = text
		label.w = math.ceil(font.getTextWidth(demo.smallFont, text)) + margin
	end
	local w = label.w
	label.x = math.max(4, math.min(800 - w - 4, x - w / 2)) - parentX
	label.visible = true
end

-- Just above the slot it names, over the bar: the item under the pointer, or what a click on it
-- does with the one in hand; with the pointer off the bar, the item in hand, unless a caption
-- at the pointer already says what it does there.
local function updateItemName(x, y, held, using)
	local item, slot = "", nil
	if demo.pointed.kind == "item" then
		item, slot = itemAt(x, y)
	end
	local text = ""
	if item ~= "" then
		text = (held ~= "" and held ~= item) and demo.combineCaption(held, item) or demo.itemName(item)
	elseif held ~= "" and not using then
		text, slot = demo.itemName(held), slotOf(held)
	end
	if slot == nil or text == "" then
		demo.rollover.visible = false
		return
	end
	showCentred(demo.rollover, text, 12, slot.x + slot.w / 2, demo.bar.x)
end

-- Each frame: lights what the pointer came to, puts out what it left, and shows the name of
-- a place or a named thing of the scene just above the pointer; with an item in hand, the
-- one caption says what a click does with it there.
function demo.updatePointer()
	local x, y = ui.getCursorPos()
	local kind, target = find(x, y)
	local old = demo.pointed
	if kind ~= old.kind or target ~= old.target then
		light(old.kind, old.target, false)
		demo.pointed = { kind = kind, target = target }
		light(kind, target, true)
	end
	local handlers = nil
	if kind == "region" then
		handlers = demo.regionHandlers(target)
	elseif kind == "object" then
		handlers = demo.clickable[target]
	end
	local text = handlers ~= nil and handlers.name or ""
	if type(text) == "function" then
		text = text()
	end
	local item = ui.getSelectedItem() or ""
	local using = text ~= "" and item ~= ""
	updateItemName(x, y, item, using)
	if using then
		text = demo.useCaption(item, text)
	end
	if text == "" then
		demo.caption.visible = false
		return
	end
	showCentred(demo.caption, text, 20, x, 0)
	demo.caption.y = (y > 60) and (y - 44) or (y + 36)
end

-- The cursor: the hand over what answers a click, the arrow elsewhere; a held item follows it.
function ui.getCursorMode()
	local system = (demo.pointed.kind ~= "") and "hand" or "pointer"
	local item = ui.getSelectedItem()
	if item ~= nil and item ~= "" then
		return "item:" .. item, system
	end
	return "", system
end

-- The held item below and right of the pointer's tip, where it hides neither arrow nor hand.
function ui.createCursor(mode, holder)
	local item = string.match(mode, "^item:(.*)$")
	if item ~= nil then
		object.create("ImageBox", "", holder, { x = 14, y = 18, w = 48, h = 48, image = "items/" .. item, hit_test = "disabled" })
	end
end
