coroutine.wrap(function() load(function() coroutine.close() end) end)()
