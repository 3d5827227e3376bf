local s = kvn.scripts
s.on_message("*", function(m) return m.msg ~= "x" end)
s.hook_api("Print", {script = "Guard"}, function(c) return s.BLOCK end)
pcall(s.hook_api, "Nope", function() end)
s.disable("Guard") s.disable(12)
s.replace("Walker", {run = function(self) while true do self:wait(1) end end})
print(s.signature("Math__Vdist"), s.signature("print"), #s.list(), s.send(1, "ping"))
local f = kvn.api.Print print(f, kvn.api.math__vdist, pcall(kvn.api.Print, string.rep("y", 5000)))
for i = 1, 70 do pcall(s.on_message, "m" .. i, print) end
