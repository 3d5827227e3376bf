local s = ('a'):rep(1 << 22) s:find(('a'):rep(1 << 21) .. 'b', 1, true)
