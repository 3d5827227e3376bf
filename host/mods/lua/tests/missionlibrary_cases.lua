-- Cases for the mission library, each run in a fresh bare Lua state over a mocked kvn. The test
-- calls setup(library_text) and then run_case(name); case_names() lists them.
local mock

local function newMock()
  local m = {log = {}, listeners = {}, hooks = {}, sent = {}, objectives = {}, completed = 0, failed = {},
             api = {}, actors = {}, objects = {}, player = {x = 0, y = 0, z = 0, room = "", suit_only = true},
             live = {bodies_found = 0, witnesses = 0}}
  function m.fire(event, ...)
    for _, fn in ipairs(m.listeners[event] or {}) do
      fn(...)
    end
  end
  function m.message(name)
    for _, hook in ipairs(m.hooks) do
      if hook.name == name then
        hook.fn({msg = name})
      end
    end
  end
  function m.has(text)
    for _, line in ipairs(m.log) do
      if line == text then
        return true
      end
    end
    return false
  end
  function m.actor(ref, name)
    m.actors[#m.actors + 1] = {ref = ref, name = name, dead = false}
    m.objects[name] = ref
  end
  function m.kill(ref)
    for _, a in ipairs(m.actors) do
      if a.ref == ref then
        a.dead = true
        m.fire("actor_killed", {ref = a.ref, name = a.name})
      end
    end
  end
  function m.sentTo(ref, msg)
    for _, s in ipairs(m.sent) do
      if s.ref == ref and s.msg == msg then
        return true
      end
    end
    return false
  end
  return m
end

local function buildKvn(m)
  local k = {}
  k.log = function(text) m.log[#m.log + 1] = text end
  k.warn = function(text) m.log[#m.log + 1] = "W " .. text end
  k.on = function(event, fn)
    m.listeners[event] = m.listeners[event] or {}
    table.insert(m.listeners[event], fn)
  end
  k.scripts = {
    on_message = function(name, fn) m.hooks[#m.hooks + 1] = {name = name, fn = fn} end,
    send = function(ref, msg) m.sent[#m.sent + 1] = {ref = ref, msg = msg} end,
  }
  k.api = setmetatable({}, {__index = function(_, name)
    return function(...) m.api[#m.api + 1] = {name = name, args = {...}} return 0 end
  end})
  k.world = {
    actors = function()
      local list = {}
      for i, a in ipairs(m.actors) do list[i] = {ref = a.ref, name = a.name} end
      return list
    end,
    actor = function(ref)
      for _, a in ipairs(m.actors) do
        if a.ref == ref then return {ref = a.ref, name = a.name, dead = a.dead, alive = not a.dead} end
      end
      return nil
    end,
    ref = function(name) return m.objects[name] end,
    get_pos = function(ref)
      local p = m.positions and m.positions[ref]
      if p then return p[1], p[2], p[3] end
      return nil
    end,
    player = function() return m.player end,
  }
  k.mission = {
    complete_objective = function(n) m.objectives[n] = true end,
    complete = function() m.completed = m.completed + 1 end,
    fail = function(reason) m.failed[#m.failed + 1] = reason or "" end,
    show_info = function(text) m.info = text end,
    show_warning = function(text) m.warning = text end,
  }
  k.level = {active = function() return m.level end, info = function() return {mission = "missions/a.lua"} end}
  k.scene = {name = function() return "M01" end}
  k.rating = {live = function() return m.live end}
  k.audio = {play = function() return false end, play_3d = function() return false end}
  return k
end

function setup(text)
  LIBRARY = text
  mock = newMock()
  kvn = buildKvn(mock)
  local chunk = assert(load(text, "=kvn.mission", "t"))
  for key, value in pairs(chunk()) do
    kvn.mission[key] = value
  end
end

local function check(condition, what)
  if not condition then
    error(what .. "\nlog:\n  " .. table.concat(mock.log, "\n  "), 2)
  end
end

local function twoTargets(extra)
  mock.actor(11, "Alpha")
  mock.actor(12, "Bravo")
  local def = {targets = {"Alpha", "Bravo"}}
  for k, v in pairs(extra or {}) do def[k] = v end
  return kvn.mission.define(def)
end

local cases = {}

function cases.limits()
  local names = {}
  for i = 1, 9 do
    mock.actor(i, "T" .. i)
    names[i] = "T" .. i
  end
  kvn.mission.define({targets = names})
  local ok, message = pcall(mock.fire, "scene_loaded", "M01")
  check(not ok and message == "a mission has at most 8 targets", "nine targets: " .. tostring(message))

  setup(LIBRARY)
  local six = {}
  for i = 1, 6 do
    mock.actor(i, "T" .. i)
    six[i] = "T" .. i
  end
  kvn.mission.define({targets = six, exit = {objective = 7},
                      optional = {{type = "no_witnesses"}, {type = "suit_only"}, {type = "no_bodies_found"}}})
  ok, message = pcall(mock.fire, "scene_loaded", "M01")
  check(not ok and message == "a mission has at most 8 objectives", "objectives: " .. tostring(message))
end

function cases.limit_error_ends_the_start()
  mock.objects.Plane = 40
  local names = {}
  for i = 1, 9 do
    mock.actor(i, "T" .. i)
    names[i] = "T" .. i
  end
  kvn.mission.define({targets = names, exit = {objects = {"Plane"}}})
  check(not pcall(mock.fire, "scene_loaded", "M01"), "nine targets raise")
  local ok, message = pcall(mock.fire, "frame", 0.3)
  check(ok, "a frame after the failed start: " .. tostring(message))
  ok, message = pcall(mock.message, "M01_ExitPlane")
  check(ok, "an exit message after the failed start: " .. tostring(message))
  check(not mock.has("mission: exit used with 0 of 9 targets down; ignored"), "the failed start is over")
end

function cases.missions_reach_no_shared_table()
  local a = twoTargets({exit = false})
  local b = kvn.mission.define({targets = {"Bravo"}, exit = false})
  check(getmetatable(a) == false, "the metatable is hidden")
  check(a.__index == nil and a.__metatable == nil, "no metatable key reads through")
  check(not pcall(function() a.__index.complete = function() end end), "the methods cannot be reached")
  a.complete = function() error("patched") end
  mock.fire("scene_loaded", "M01")
  mock.kill(12)
  check(mock.has("mission: mission complete"), "another mission's methods are its own")
  check(rawget(b, "complete") == nil, "the write stayed on its mission")
end

function cases.shared_objective()
  mock.actor(1, "A")
  mock.actor(2, "B")
  mock.actor(3, "C")
  kvn.mission.define({targets = {{name = "A", objective = 2}, {name = "B", objective = 2}, {name = "C", objective = 1}}})
  mock.fire("scene_loaded", "M01")
  check(mock.has("mission: started: 3 targets, exit objective 3, 0 exits"), "start line")
  mock.kill(1)
  check(not mock.objectives[2], "objective 2 after the first death")
  mock.kill(2)
  check(mock.objectives[2] and mock.has("mission: objective 2 complete"), "objective 2 after the second death")
  check(mock.has("mission: target 2 of 3 down: B (objective 2)"), "kill line")
  check(mock.api[1].name == "Silevelcontrol__Settargetnum" and mock.api[1].args[1] == 1 and mock.api[1].args[2] == 1,
        "target number")
end

function cases.exit_false_completes_at_last_death()
  twoTargets({exit = false})
  mock.fire("scene_loaded", "M01")
  mock.kill(11)
  check(mock.completed == 0, "complete too early")
  mock.kill(12)
  check(mock.completed == 1 and mock.has("mission: mission complete") and mock.has("mission: all targets down"),
        "complete at the last death")
end

function cases.show_never_and_message()
  mock.objects.Plane = 40
  twoTargets({exit = {objects = {"Plane"}, show = "never"}})
  mock.fire("scene_loaded", "M01")
  check(mock.sentTo(40, "ActionHide"), "hidden at start")
  mock.kill(11)
  mock.kill(12)
  check(not mock.sentTo(40, "ActionShow") and not mock.has("mission: exits shown (1)"), "never shown")
  mock.message("M01_ExitPlane")
  check(mock.completed == 1 and mock.objectives[3] and mock.has("mission: escape: objective 3 complete"),
        "the exit message ends it")
end

function cases.early_exit_ignored()
  twoTargets()
  mock.fire("scene_loaded", "M01")
  mock.kill(11)
  mock.message("M01_ExitPlane")
  check(mock.has("mission: exit used with 1 of 2 targets down; ignored"), "ignored line")
  check(mock.completed == 0 and not mock.objectives[3], "nothing changed")
end

function cases.placeholders()
  mock.actor(1, "A")
  mock.actor(2, "B")
  mock.actor(3, "C")
  local texts = {}
  kvn.mission.define({targets = {"A", "B", "C"}, on = {target_killed = {
    text = "{name} {killed}/{total} {missing}",
    run = function(_, context) texts[#texts + 1] = context.name end}}})
  mock.fire("scene_loaded", "M01")
  mock.kill(1)
  mock.kill(2)
  check(mock.info == "B 2/3 {missing}", "text: " .. tostring(mock.info))
  check(mock.has("mission: text (info): B 2/3 {missing}") and texts[2] == "B", "logged and run after")
end

function cases.action_order()
  local order = {}
  kvn.mission.show_info = function() order[#order + 1] = "text" end
  kvn.mission.show_warning = function() order[#order + 1] = "warning" end
  kvn.api = setmetatable({}, {__index = function() return function() order[#order + 1] = "native" end end})
  kvn.scripts.send = function() order[#order + 1] = "send" end
  kvn.mission.complete_objective = function() order[#order + 1] = "objective" end
  kvn.mission.fail = function() order[#order + 1] = "fail" end
  mock.objects.Door = 5
  local mission = kvn.mission.define({targets = {}, exit = false, on = {start = {
    complete = true, fail = "no", run = function() order[#order + 1] = "run" end, send = {to = "Door", msg = "Open"},
    objective = 4, subtitle = "s", warning = "w", text = "t"}}})
  mock.fire("scene_loaded", "M01")
  check(table.concat(order, ",") == "text,warning,native,objective,send,run,fail", "order: " .. table.concat(order, ","))
  check(mission.ended and mock.completed == 0, "the fail ended it, so complete does nothing")
  check(getmetatable(mission) == false, "the shared metatable is hidden")
end

function cases.walk_in_exit_and_optional()
  mock.objects.Plane = 40
  mock.objects.Zone = 41
  mock.positions = {[41] = {1000, 0, 1000}}
  mock.live.witnesses = 2
  twoTargets({exit = {objects = {"Plane"}, at = "Zone"}, optional = {{type = "no_witnesses"}, {type = "suit_only"}}})
  mock.fire("scene_loaded", "M01")
  check(mock.has("mission: started: 2 targets, exit objective 3, 1 exits"), "start line")
  mock.kill(11)
  mock.kill(12)
  check(mock.sentTo(40, "ActionShow") and mock.has("mission: exits shown (1)"), "shown when all are dead")
  mock.player.x, mock.player.z = 1000, 1151
  mock.fire("frame", 0.3)
  check(mock.completed == 0, "outside the radius")
  mock.player.z = 1149
  mock.fire("frame", 0.3)
  check(mock.has("mission: optional objective 4 (no_witnesses): missed"), "witnesses missed")
  check(mock.has("mission: optional objective 5 (suit_only): met") and mock.objectives[5], "suit only met")
  check(mock.has("mission: escape: objective 3 complete") and mock.completed == 1, "escaped")
end

function cases.protected_time_and_rooms()
  mock.actor(11, "Alpha")
  mock.actor(20, "Priest")
  local fired = {}
  kvn.mission.define({targets = {"Alpha"}, fail = {protect = {"priest"}, reason = "He was innocent"},
    on = {time = {{at = 1, run = function(_, c) fired[#fired + 1] = "t" .. c.time end},
                  function() fired[#fired + 1] = "now" end},
          enter_room = {function() fired[#fired + 1] = "any room" end,
                        {room = "Chapel", run = function() fired[#fired + 1] = "room" end}}}})
  mock.fire("scene_loaded", "M01")
  mock.fire("frame", 0.5)
  check(table.concat(fired, ",") == "now", "an entry without at fires at once, nothing else before 1 s")
  mock.player.room = "chapel"
  mock.fire("frame", 0.5)
  mock.player.room = "hall"
  mock.fire("frame", 0.5)
  mock.player.room = "Chapel"
  mock.fire("frame", 0.5)
  check(table.concat(fired, ",") == "now,t1.0,room", "fired once each: " .. table.concat(fired, ","))
  check(mock.has("mission: Vestro entered chapel"), "room line")
  mock.kill(20)
  check(mock.has("mission: Priest was protected") and mock.failed[1] == "He was innocent", "protected death fails")
  check(mock.has("mission: mission failed (He was innocent)"), "fail line")
end

function cases.inactive_level()
  mock.level = "other"
  twoTargets({level = "kit_walk"})
  mock.fire("scene_loaded", "M01")
  mock.fire("frame", 0.1)
  check(not mock.has("mission: started: 2 targets, exit objective 3, 0 exits"), "not started elsewhere")
  mock.level = "KIT_WALK"
  mock.fire("frame", 0.1)
  check(mock.has("mission: started: 2 targets, exit objective 3, 0 exits"), "started at its level's first frame")
end

function case_names()
  local names = {}
  for name in pairs(cases) do names[#names + 1] = name end
  table.sort(names)
  return table.concat(names, " ")
end

function run_case(name)
  local fn = cases[name]
  if not fn then
    return "no case " .. name
  end
  local ok, message = pcall(fn)
  return ok and "" or tostring(message)
end
