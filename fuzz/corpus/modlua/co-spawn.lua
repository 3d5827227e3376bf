local function f() while true do pcall(coroutine.resume, coroutine.create(f)) end end
coroutine.resume(coroutine.create(function() coroutine.resume(coroutine.create(function() while true do end end)) f() end))
