-- The inventory bar: the held items in the order picked up. A click takes an item in hand,
-- a click on the held one puts it back, a click on another item combines the two.

demo.itemNames = {
	key = "the old iron key",
	cord = "a coil of tarred cord",
	oil = "a flask of lamp oil",
	oiled_wick = "an oil-soaked wick",
}

local function heldItems()
	local items = {}
	local text = vars.items or ""
	for name in string.gmatch(text, "[^,]+") do
		items[#items + 1] = name
	end
	return items
end

function demo.refreshBar()
	if demo.slots == nil then return end
	local items = heldItems()
	local selected = ui.getSelectedItem() or ""
	for i, slot in ipairs(demo.slots) do
		local item = items[i]
		slot.item = item
		slot.icon.image = item and ("items/" .. item) or "null"
		slot.frame.image = (item ~= nil and item == selected) and "0xFFE9A060" or "0xFFFFFF00"
	end
end

function demo.onSlotClicked(i)
	local item = demo.slots[i].item
	if item == nil then return end
	local selected = ui.getSelectedItem() or ""
	if selected == "" then
		ui.selectItem(item)
		demo.say("You take " .. (demo.itemNames[item] or item) .. ".")
	elseif selected == item then
		ui.selectItem("")
	else
		ui.selectItem("")
		demo.combine(item, selected)
	end
	demo.refreshBar()
end

-- The combine hook of the pair, in either order, as the engine's inventory calls them.
function demo.combine(a, b)
	local hook = _G["inv_combine_" .. a .. "_and_" .. b] or _G["inv_combine_" .. b .. "_and_" .. a]
	if hook ~= nil then
		hook()
	elseif ui.OnUseItemFail ~= nil then
		ui.OnUseItemFail(a)
	end
end

function demo.pickUp(item, flag)
	inventory.addItem(item)
	if flag ~= nil then vars[flag] = 1 end
	sound.play("ui.pickup")
	demo.say("You pick up " .. (demo.itemNames[item] or item) .. ".")
	demo.save()
end

function inv_combine_cord_and_oil()
	inventory.removeItem("cord")
	inventory.removeItem("oil")
	inventory.addItem("oiled_wick")
	sound.play("ui.combine")
	demo.say("You soak the cord in oil: a wick for the great lamp.")
	demo.save()
end

function ui.OnItemAdded(item)
	demo.refreshBar()
end

function ui.OnItemRemoved(item)
	demo.refreshBar()
end
