-- The items: what they are called, how they are picked up and what two of them make. The
-- inventory pane shows them: a click takes an item in hand, a click on the held one puts it
-- back, a click on another item combines the two through the combine hooks below.

demo.itemNames = {
	key = "the old iron key",
	cord = "a coil of tarred cord",
	oil = "a flask of lamp oil",
	oiled_wick = "an oil-soaked wick",
}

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
