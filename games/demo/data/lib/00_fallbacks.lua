-- Plain versions of the few engine functions a build may still lack, so the demo plays on
-- every build of the player. Each one steps aside when the engine has its own.
scene = scene or {}

demo = demo or {}
demo.pendingSwitch = nil

if scene.switch == nil then
	-- Switches are made from the next interface update, never while a handler runs.
	function scene.switch(target)
		local name, time, effect = target, 0.5, "fade"
		if type(target) == "table" then
			name, time, effect = target.scene, target.time, target.effect
		end
		if demo.pendingSwitch == nil then
			demo.pendingSwitch = { name, time, effect }
		end
	end
end

if scene.reset == nil then
	function scene.reset()
		demo.pendingReset = true
	end
end

if scene.ActionMap == nil then
	function scene.ActionMap(name, params)
		params = params or {}
		return object.create("kelm.ActionMap", "", params.parent or "", {
			file = name, x = params.x or 0, y = params.y or 0, w = params.w or 800, h = params.h or 600,
			zorder = params.zorder or 50, environment = params.environment })
	end
end

if scene.delayedCall == nil then
	local calls = {}
	function scene.delayedCall(action, delay)
		calls[#calls + 1] = { action = action, left = tonumber(delay) or 0, scene = scene.getFullName and scene.getFullName() }
	end
	function demo.runDelayedCalls(dt)
		local due = {}
		for i = #calls, 1, -1 do
			local call = calls[i]
			call.left = call.left - dt
			if call.left <= 0 then
				table.remove(calls, i)
				due[#due + 1] = call.action
			end
		end
		for i = #due, 1, -1 do
			due[i]()
		end
	end
	function demo.dropDelayedCalls() calls = {} end
end

if scene.getName == nil then
	function scene.getName() return demo.activeScene and string.match(demo.activeScene, "%.(.*)$") or "" end
	function scene.getFullName() return demo.activeScene or "(Unknown Scene)" end
end

function demo.update(dt)
	if demo.pendingSwitch ~= nil then
		local s = demo.pendingSwitch
		demo.pendingSwitch = nil
		scene._queued_switchScene(s[1], s[2], s[3])
	end
	if demo.pendingReset then
		demo.pendingReset = nil
		scene._queued_reset(scene.getName())
	end
	if demo.runDelayedCalls then demo.runDelayedCalls(dt) end
end
