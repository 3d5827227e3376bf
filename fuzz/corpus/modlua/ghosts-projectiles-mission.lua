kvn.ghost.play("a", {{t = 0, x = 1}, 5, {t = 2, z = 3}}, {loop = false, color = 7})
kvn.ghost.set_pose("A", 1, 2, 3, "label", 99, true)
kvn.ghost.start_record() kvn.ghost.stop_record() kvn.ghost.remove("a")
for i = 1, 40 do kvn.projectiles.spawn({id = "p" .. i, bounce = i, on_hit = function() end}) end
kvn.projectiles.clear()
local m = kvn.mission.define({targets = {"x", {name = "y", objective = 2}}, exit = {at = "door", show = "never"},
  optional = {{type = "no_witnesses"}}, on = {start = {text = "{name} {missing}"}}})
pcall(m.start, m) m:killed(1) m:exit_used("door") m:frame(0.5)
