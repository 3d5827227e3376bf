local frames, reads = {}, 0
frames[1] = setmetatable({}, {__index = function() reads = reads + 1 if reads == 5 then for i = 2, 9 do frames[i] = {} end end end})
for i = 2, 9 do frames[i] = false end
kvn.ghost.play(string.rep("g", 60), frames, setmetatable({}, {__index = function(_, k) if k == "armed" then error("x") end end}))
local opts = setmetatable({}, {__index = function(_, k) if k == "on_hit" then kvn.projectiles.spawn({on_hit = print}) end end})
kvn.projectiles.spawn(opts) kvn.projectiles.spawn({vy = 3e38, gravity = 3e38, glb = string.rep("m", 130)})
kvn.ghost.remove(string.rep("G", 70)) kvn.projectiles.clear()
