-- The story's state: every fact the scenes are drawn from lives in a state variable, so the
-- profile keeps it and a restart finds the game as it was left.
demo = demo or {}

demo.vars = {
	demo_scene = "",        -- the scene to resume in
	keeper_talked = 0,      -- 1 once the keeper has told her story
	keeper_trust = 0,       -- 1 when she hands over the key's secret
	maren_asked_story = 0,  -- 1 once she was asked why the light is out: not offered again
	maren_asked_key = 0,    -- 1 once she was asked the way into the tower
	key_found = 0,          -- the hidden key was found in the sand
	cord_taken = 0,
	oil_taken = 0,
	door_open = 0,
	lamp_lit = 0,
	crossing_seen = 0,
	finished = 0,           -- the lamp was lit and the ending seen
}

-- Scenes the player can be in; the menu and the ending are not resumed.
demo.playScenes = { ["shore.beach"] = true, ["shore.hut"] = true, ["tower.door"] = true, ["tower.lamp"] = true }

function demo.createVars()
	for name, default in pairs(demo.vars) do
		if not vars.exists(name) then vars.create(name, default) end
	end
end

function demo.is(name)
	return tonumber(vars[name]) == 1
end

function demo.set(name, value)
	vars[name] = value
	demo.save()
end

-- Writes the profile to disk at once: the game is saved as it goes.
function demo.save()
	profile.sync()
	profile.save()
end

-- A game under way, which a new one would throw away.
function demo.inProgress()
	return demo.playScenes[vars.demo_scene] == true
end

-- Where "Continue" leads: the scene the player left, the ending of a finished game, or
-- nowhere before the first game.
function demo.continueTarget()
	if demo.inProgress() then
		return vars.demo_scene
	elseif demo.is("finished") then
		return "tower.ending"
	end
	return nil
end

function demo.newGame()
	profile.reset()
	inventory.clear()
	demo.save()
	scene.switch("shore.beach")
end
