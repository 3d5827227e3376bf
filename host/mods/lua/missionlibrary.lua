-- The mission library: a mission built from one declarative table (targets, objectives, exits,
-- optional objectives, failure rules and reactions) on top of the ordinary kvn API. The program
-- carries this text and merges the table it returns into kvn.mission at start.
local kvn = kvn

local MAX_TARGETS = 8
local MAX_OBJECTIVES = 8
local SETTARGET_SLOTS = 6
local POLL_SECONDS = 0.25

local lib = {}

local function log(format, ...)
  kvn.log("mission: " .. string.format(format, ...))
end

local function warn(text)
  if kvn.warn then
    kvn.warn("mission: " .. text)
  else
    kvn.log("mission: " .. text)
  end
end


local function same(a, b)
  return type(a) == "string" and type(b) == "string" and string.lower(a) == string.lower(b)
end

local function native(name, ...)
  local api = kvn.api
  local fn = api and api[name]
  if fn then
    return fn(...)
  end
  return nil
end

local function listOf(value)
  if value == nil then
    return {}
  end
  if type(value) ~= "table" then
    return {value}
  end
  if value[1] == nil and next(value) ~= nil then
    return {value}
  end
  return value
end

local function actorInfo(ref)
  local world = kvn.world
  if type(ref) ~= "number" or not world or not world.actor then
    return nil
  end
  return world.actor(ref)
end

function lib.actor(name)
  if type(name) == "number" then
    return name
  end
  if type(name) ~= "string" or name == "" then
    return nil
  end
  local world = kvn.world
  local actors = world.actors and world.actors() or {}
  for _, a in ipairs(actors) do
    if same(a.name, name) then
      return a.ref
    end
  end
  local ref = world.ref(name)
  if ref and actorInfo(ref) then
    return ref
  end
  if string.find(name, "\\", 1, true) then
    ref = world.ref(name .. "\\Ground")
    if ref and actorInfo(ref) then
      return ref
    end
  end
  return nil
end

function lib.object(name)
  if type(name) == "number" then
    return name
  end
  if name == nil or name == "" then
    return nil
  end
  return kvn.world.ref(name)
end

function lib.dir()
  local info = kvn.level and kvn.level.info and kvn.level.info()
  local path = info and info.mission or ""
  local folder = string.match(path, "^(.*)[/\\][^/\\]*$")
  return folder or ""
end

function lib.play(sound)
  if type(sound) == "string" then
    sound = {file = sound}
  end
  if type(sound) ~= "table" then
    return false
  end
  if sound.scene then
    local result
    local at = sound.at and lib.object(sound.at)
    if sound.at then
      result = native("Audio__Playsound3D", sound.scene, at or 0)
    else
      result = native("Audio__Playsound2D", sound.scene)
    end
    log("scene sound %x started as %x", math.tointeger(sound.scene) or 0, math.tointeger(result) or 0)
    return result
  end
  local x, y, z
  if sound.at then
    local ref = lib.object(sound.at)
    if ref then
      x, y, z = kvn.world.get_pos(ref)
    end
    if not x then
      warn("no object " .. tostring(sound.at) .. " to play " .. tostring(sound.file) .. " at")
    end
  elseif type(sound.pos) == "table" then
    x, y, z = sound.pos[1] or sound.pos.x, sound.pos[2] or sound.pos.y, sound.pos[3] or sound.pos.z
  end
  local file = tostring(sound.file)
  local paths = {}
  local folder = lib.dir()
  if folder ~= "" then
    paths[#paths + 1] = folder .. "/" .. file
  end
  paths[#paths + 1] = file
  for _, path in ipairs(paths) do
    local played
    if x then
      played = kvn.audio.play_3d(path, x, y, z, sound.range or 2500, sound.volume or 1.0, sound.loop or false)
    else
      played = kvn.audio.play(path, sound.volume or 0.85, sound.loop or false)
    end
    if played then
      return true
    end
  end
  warn("sound " .. file .. " not found")
  return false
end

function lib.say(text, kind, seconds)
  text = tostring(text)
  if kind == "subtitle" then
    native("Tk3Gui__Displaysubtitletimed", text, seconds or 4.0)
  elseif kind == "warning" then
    if kvn.mission.show_warning then
      kvn.mission.show_warning(text)
    end
  elseif kvn.mission.show_info then
    kvn.mission.show_info(text)
  end
  log("text (%s): %s", kind or "info", text)
end

-- {key} becomes the context's value of key; an absent key stays as written.
local function fill(text, context)
  text = tostring(text)
  return (string.gsub(text, "{([%w_]+)}", function(key)
    local value = context and context[key]
    if value == nil then
      return nil
    end
    return tostring(value)
  end))
end

-- The missions' methods; every mission's metatable is this one shared, hidden record whose
-- __index is the method table, so no key reachable from a mission leads to the methods.
local Mission = {}
local MissionMeta = {__index = Mission, __metatable = false}

local function runAction(mission, action, context)
  if action == nil then
    return
  end
  context = context or {}
  if type(action) == "function" then
    action(mission, context)
    return
  end
  if type(action) ~= "table" then
    return
  end
  if action[1] ~= nil then
    for _, each in ipairs(action) do
      runAction(mission, each, context)
    end
    return
  end
  if action.text then
    lib.say(fill(action.text, context), "info")
  end
  if action.warning then
    lib.say(fill(action.warning, context), "warning")
  end
  if action.subtitle then
    lib.say(fill(action.subtitle, context), "subtitle", action.seconds)
  end
  if action.sound then
    lib.play(action.sound)
  end
  if action.objective then
    mission:complete_objective(action.objective)
  end
  if action.send then
    local sends = action.send
    if sends.to or sends.msg then
      sends = {sends}
    end
    for _, s in ipairs(sends) do
      local ref = lib.object(s.to)
      if ref and s.msg then
        kvn.scripts.send(ref, s.msg)
      end
    end
  end
  if action.run then
    action.run(mission, context)
  end
  if action.fail then
    mission:fail(type(action.fail) == "string" and action.fail or nil)
  end
  if action.complete then
    mission:complete()
  end
end

local function reaction(mission, name, context)
  local on = mission.def.on
  if type(on) == "table" and on[name] ~= nil then
    runAction(mission, on[name], context)
  end
end

function Mission:active()
  local def = self.def
  if def.level ~= nil then
    local level = kvn.level and kvn.level.active and kvn.level.active()
    if not same(level, def.level) then
      return false
    end
  end
  if def.scene ~= nil then
    local scene = kvn.scene and kvn.scene.name and kvn.scene.name()
    if not same(scene, def.scene) then
      return false
    end
  end
  return true
end

local function exitDef(def)
  return type(def.exit) == "table" and def.exit or {}
end

local function exitMessages(def)
  local exit = exitDef(def)
  if exit.message == nil then
    return {"M01_ExitPlane"}
  end
  return listOf(exit.message)
end

function Mission:start()
  local def = self.def
  self.started = true
  self.ended = false
  self.escaped = false
  self.exits_shown = false
  self.all_dead = false
  self.time = 0
  self.poll = 0
  self.bodies = 0
  self.room = nil
  self.targets = {}
  self.by_ref = {}
  self.objectives = {}
  self.rooms_done = {}
  self.times_done = {}
  self.exits = {}

  local list = listOf(def.targets)
  if #list > MAX_TARGETS then
    self.ended = true
    error("a mission has at most " .. MAX_TARGETS .. " targets", 0)
  end
  local highest = 0
  for i, entry in ipairs(list) do
    if type(entry) ~= "table" then
      entry = {name = entry}
    end
    local target = {
      name = tostring(entry.name),
      objective = entry.objective or i,
      on_killed = entry.on_killed,
      index = i,
      dead = false,
    }
    target.ref = lib.actor(entry.actor or entry.name)
    if target.objective > highest then
      highest = target.objective
    end
    if target.ref then
      self.by_ref[target.ref] = target
      if i <= SETTARGET_SLOTS then
        native("Silevelcontrol__Settargetnum", target.ref, i)
      end
      local info = actorInfo(target.ref)
      if info and (info.dead or info.alive == false) then
        target.dead = true
      end
    else
      warn("target " .. target.name .. " not found")
    end
    self.targets[i] = target
  end

  local exit = exitDef(def)
  local optional = listOf(def.optional)
  self.exit_objective = exit.objective or (highest + 1)
  if self.exit_objective + #optional > MAX_OBJECTIVES then
    self.ended = true
    error("a mission has at most " .. MAX_OBJECTIVES .. " objectives", 0)
  end

  if def.exit ~= false then
    for _, name in ipairs(listOf(exit.objects)) do
      local ref = lib.object(name)
      if ref then
        self.exits[#self.exits + 1] = ref
      else
        warn("exit " .. tostring(name) .. " not found")
      end
    end
    if exit.show == "always" then
      self:show_exits()
    else
      for _, ref in ipairs(self.exits) do
        kvn.scripts.send(ref, "ActionHide")
      end
    end
  end

  log("started: %d targets, exit objective %d, %d exits", #self.targets, self.exit_objective, #self.exits)
  reaction(self, "start", {})
  self:check_targets()
end

function Mission:remaining()
  local count = 0
  for _, t in ipairs(self.targets or {}) do
    if not t.dead then
      count = count + 1
    end
  end
  return count
end

function Mission:complete_objective(n)
  if self.objectives == nil then
    self.objectives = {}
  end
  if self.objectives[n] then
    return
  end
  self.objectives[n] = true
  kvn.mission.complete_objective(n, true)
  log("objective %d complete", n)
end

function Mission:complete()
  if self.ended then
    return
  end
  self.ended = true
  log("mission complete")
  kvn.mission.complete()
end

function Mission:fail(reason)
  if self.ended then
    return
  end
  self.ended = true
  log("mission failed (%s)", reason or "Mission Failed")
  kvn.mission.fail(reason)
end

function Mission:show_exits()
  if self.exits_shown then
    return
  end
  self.exits_shown = true
  for _, ref in ipairs(self.exits or {}) do
    kvn.scripts.send(ref, "ActionShow")
  end
  log("exits shown (%d)", #(self.exits or {}))
end

function Mission:check_targets()
  local targets = self.targets or {}
  for _, t in ipairs(targets) do
    if t.dead then
      local all = true
      for _, other in ipairs(targets) do
        if other.objective == t.objective and not other.dead then
          all = false
        end
      end
      if all then
        self:complete_objective(t.objective)
      end
    end
  end
  if #targets > 0 and self:remaining() == 0 and not self.all_dead then
    self.all_dead = true
    if self.def.exit == false then
      self:complete()
    elseif exitDef(self.def).show ~= "never" then
      self:show_exits()
    end
    return true
  end
  return false
end

local function killContext(self, target)
  local total = #self.targets
  local remaining = self:remaining()
  return {name = target.name, index = target.index, killed = total - remaining, total = total, remaining = remaining}
end

function Mission:killed(actor)
  local ref, name = actor, nil
  if type(actor) == "table" then
    ref, name = actor.ref, actor.name
  end
  local target = ref and self.by_ref and self.by_ref[ref]
  if target then
    if target.dead then
      return
    end
    target.dead = true
    local total = #self.targets
    log("target %d of %d down: %s (objective %d)", total - self:remaining(), total, target.name, target.objective)
    local completed = self:check_targets()
    local context = killContext(self, target)
    if target.on_killed ~= nil then
      runAction(self, target.on_killed, context)
    end
    reaction(self, "target_killed", context)
    if completed then
      log("all targets down")
      reaction(self, "all_targets_killed", context)
    end
    return
  end
  if name == nil and type(ref) == "number" then
    local info = actorInfo(ref)
    name = info and info.name
  end
  local fail = type(self.def.fail) == "table" and self.def.fail or {}
  for _, protected in ipairs(listOf(fail.protect)) do
    if same(protected, name) then
      log("%s was protected", name)
      reaction(self, "protected_killed", {name = name})
      self:fail(fail.reason)
      return
    end
  end
  reaction(self, "actor_killed", {name = name, ref = ref})
end

local function optionalMet(self, entry)
  local kind = entry.type
  if kind == "no_bodies_found" or kind == "no_witnesses" then
    local live = kvn.rating and kvn.rating.live and kvn.rating.live() or {}
    if kind == "no_bodies_found" then
      return (live.bodies_found or 0) == 0
    end
    return (live.witnesses or 0) == 0
  end
  if kind == "suit_only" then
    local player = kvn.world.player()
    return player ~= nil and player.suit_only ~= false
  end
  if type(entry.check) == "function" then
    return entry.check(self) and true or false
  end
  return false
end

function Mission:exit_used(source)
  if self.escaped or self.ended then
    return
  end
  local total = #(self.targets or {})
  local remaining = self:remaining()
  if remaining > 0 then
    log("exit used with %d of %d targets down; ignored", total - remaining, total)
    return
  end
  self.escaped = true
  for i, entry in ipairs(listOf(self.def.optional)) do
    local objective = entry.objective or (self.exit_objective + i)
    local met = optionalMet(self, entry)
    log("optional objective %d (%s): %s", objective, tostring(entry.type or "check"), met and "met" or "missed")
    if met then
      self:complete_objective(objective)
    end
  end
  self:complete_objective(self.exit_objective)
  native("Silevelcontrol__Remove_Existing_Eventcam")
  reaction(self, "exit", {source = source})
  local exit = exitDef(self.def)
  if exit.cutsequence then
    local ref = lib.object(exit.cutsequence)
    if ref then
      kvn.scripts.send(ref, exit.cutsequence_message or "CutSequence_StartScene2")
      log("escape: objective %d complete, starting %s", self.exit_objective, exit.cutsequence)
      return
    end
    warn("no cut sequence " .. tostring(exit.cutsequence))
  end
  log("escape: objective %d complete", self.exit_objective)
  self:complete()
end

function Mission:frame(dt)
  if self.ended then
    return
  end
  local def = self.def
  local on = type(def.on) == "table" and def.on or {}
  self.time = self.time + dt
  for i, entry in ipairs(listOf(on.time)) do
    local at = type(entry) == "table" and entry.at or 0
    if not self.times_done[i] and self.time >= at then
      self.times_done[i] = true
      runAction(self, entry, {time = self.time})
    end
  end
  local fail = type(def.fail) == "table" and def.fail or {}
  if fail.time_limit and self.time >= fail.time_limit then
    log("time limit %.0f s reached", fail.time_limit)
    self:fail(fail.reason)
    return
  end
  self.poll = self.poll + dt
  if self.poll < POLL_SECONDS then
    return
  end
  self.poll = 0
  local player = kvn.world.player()
  if not player then
    return
  end
  if player.room ~= self.room then
    self.room = player.room
    for i, entry in ipairs(listOf(on.enter_room)) do
      if type(entry) == "table" and same(entry.room, player.room) and not self.rooms_done[i] then
        if entry.once ~= false then
          self.rooms_done[i] = true
        end
        log("Vestro entered %s", player.room)
        runAction(self, entry, {room = player.room})
      end
    end
  end
  if on.body_found ~= nil then
    local live = kvn.rating.live() or {}
    local bodies = live.bodies_found or 0
    if bodies > self.bodies then
      self.bodies = bodies
      runAction(self, on.body_found, {bodies = bodies})
    end
  end
  local exit = exitDef(def)
  if def.exit ~= false and exit.at and self.exits_shown then
    local ref = lib.object(exit.at)
    local x, _, z
    if ref then
      x, _, z = kvn.world.get_pos(ref)
    end
    if x then
      local dx, dz = player.x - x, player.z - z
      local radius = exit.radius or 150
      if dx * dx + dz * dz <= radius * radius then
        self:exit_used(exit.at)
      end
    end
  end
end

function Mission:send_exits(message)
  for _, ref in ipairs(self.exits or {}) do
    kvn.scripts.send(ref, message)
  end
end

function lib.define(def)
  if type(def) ~= "table" then
    error("mission definition table expected", 2)
  end
  local mission = setmetatable({def = def, started = false, targets = {}, exits = {}}, MissionMeta)
  kvn.on("scene_loaded", function()
    if mission:active() then
      mission:start()
    end
  end)
  kvn.on("frame", function(dt)
    if mission:active() then
      if not mission.started then
        mission:start()
      end
      mission:frame(dt)
    end
  end)
  kvn.on("actor_killed", function(actor)
    if mission.started and mission:active() then
      mission:killed(actor)
    end
  end)
  kvn.on("mission_outcome", function(kind, reason)
    if mission.started and mission:active() then
      log("outcome %s %s", tostring(kind), tostring(reason))
      mission.ended = true
      reaction(mission, kind == "complete" and "complete" or "failed", {reason = reason})
    end
  end)
  if def.exit ~= false then
    for _, message in ipairs(exitMessages(def)) do
      kvn.scripts.on_message(message, function()
        if mission.started and mission:active() then
          mission:exit_used(message)
        end
        return true
      end)
    end
  end
  return mission
end

return lib
