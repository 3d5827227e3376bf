local t = {} for i = 1, 16 do t[i] = ('x'):rep(1 << 20) .. i end while true do collectgarbage() end
