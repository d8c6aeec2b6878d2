-- Makes a fresh Ardour session for one export, and saves it:
--
--   ardour7-lua make_session.lua FOLDER NAME RATE TRACKS [plugin=TYPE:ID]
--       [preset=LABEL] [param=N:VALUE]... [control=N:VALUE]...
--       [witness=TYPE:ID]
--
-- FOLDER/NAME becomes the session (the folder is named as the session, or
-- Ardour's export tool hangs). Each of TRACKS stereo tracks carries the
-- plug-in (TYPE LXVST, VST3 or LV2, ID its unique id, class id or URI; none without
-- plugin=). The tracks are saved unconnected: SessionRouting.h gives each
-- its own two master channels in the saved file. preset= selects a preset
-- by its label through Ardour's preset interface (a VST 2 program is listed
-- as "9 - Rotary" and found as "Rotary"; a VST 3 program by its name in the
-- plug-in's program list). param=N:VALUE sets the N-th control input with
-- set_processor_param, which keeps to the range Ardour gives the control;
-- control=N:VALUE sets it through its automation control, which does not (a
-- VST 2 parameter is 0..1 to Ardour, whatever the plug-in makes of it).
-- witness= adds one more track, "Witness", after the others, carrying that
-- plug-in as it comes (no preset, no settings): a recorder that shows what
-- the tracks were fed, since Ardour processes them all in the same cycles.
--
-- The session has no audio yet: headless Ardour cannot import, so the
-- sources, regions and session range are written into the saved file
-- afterwards. Every line starting "report:" is what Ardour says it loaded.
-- Any refusal ends the script with an error (exit status 1).

local folder, name, rate, tracks = arg[1], arg[2], tonumber(arg[3]), tonumber(arg[4])
assert(folder and name and rate and tracks and tracks >= 1,
       "usage: make_session.lua FOLDER NAME RATE TRACKS [key=value]...")

local plugin_type, plugin_id, preset, witness_type, witness_id
local params, controls = {}, {}
for i = 5, #arg do
  local key, value = string.match(arg[i], "^([a-z]+)=(.*)$")
  local n, v = string.match(value or "", "^(%d+):(.+)$")
  if key == "plugin" then
    plugin_type, plugin_id = string.match(value, "^([A-Z0-9]+):(.+)$")
    assert(plugin_type == "LXVST" or plugin_type == "VST3" or plugin_type == "LV2",
           "plugin= wants LXVST:ID, VST3:UID or LV2:URI")
  elseif key == "witness" then
    witness_type, witness_id = string.match(value, "^([A-Z0-9]+):(.+)$")
    assert(witness_type == "LXVST" or witness_type == "LV2", "witness= wants LXVST:ID or LV2:URI")
  elseif key == "preset" then
    preset = value
  elseif key == "param" and n then
    table.insert(params, {tonumber(n), tonumber(v)})
  elseif key == "control" and n then
    table.insert(controls, {tonumber(n), tonumber(v)})
  else
    error("unknown argument " .. arg[i])
  end
end

-- No auto-connection: Ardour makes it later, on a thread of its own, and
-- under load it can land after the disconnections below, mixing a track
-- into another's master channels.
ARDOUR.config():set_input_auto_connect(0)
ARDOUR.config():set_output_auto_connect(0)

local session = create_session(folder .. "/" .. name, name, rate)
assert(session, "Ardour could not create the session")
assert(session:nominal_sample_rate() == rate, "the session runs at " .. session:nominal_sample_rate())
-- Region fades would shape the first and last 64 frames of the input.
session:cfg():set_use_region_fades(false)

-- With more than two channels (it gets two per track) Ardour gives the
-- master a panner (VBAP), which mixes them; bypassed, each master input
-- goes to its own output.
local panners = session:master_out():panner_shell()
panners:set_bypassed(true)
assert(panners:bypassed(), "the master's panner is not bypassed")

-- The n-th control input: its index as set_processor_param counts controls
-- (outputs included), and its port. nth_parameter answers its bool through
-- a table of its arguments, the second.
local function control_index(plug, wanted)
  local inputs = 0
  for i = 0, plug:parameter_count() - 1 do
    local id, refs = plug:nth_parameter(i, false)
    if refs[2] and plug:parameter_is_input(id) then
      if inputs == wanted then return i, id end
      inputs = inputs + 1
    end
  end
  error("the plug-in has no control input " .. wanted)
end

local function add_plugin(track, kind, id, set_up)
  local processor = ARDOUR.LuaAPI.new_plugin(session, id, ARDOUR.PluginType[kind], "")
  assert(not processor:isnil(), "Ardour has no " .. kind .. " plug-in " .. id)
  assert(track:add_processor_by_index(processor, 0, nil, true) == 0, "the track refused the plug-in")
  local insert = processor:to_insert()
  local plug = insert:plugin(0)
  local info = plug:get_info()
  print(string.format("report: %s: plug-in \"%s\" by \"%s\", type %s, id %s, %d parameters, from %s",
                      track:name(), plug:name(), info.creator, kind, plug:unique_id(),
                      plug:parameter_count(), info.path))
  if not set_up then return end
  -- Presets exist only once the plug-in is in place.
  if preset then
    local record = plug:preset_by_label(preset)
    assert(record, "the plug-in has no preset \"" .. preset .. "\"")
    assert(plug:load_preset(record), "Ardour could not load the preset " .. record.uri)
    print(string.format("report: %s: preset \"%s\" (%s)", track:name(), record.label, record.uri))
  end
  for _, setting in ipairs(params) do
    local n = control_index(plug, setting[1])
    assert(ARDOUR.LuaAPI.set_processor_param(processor, n, setting[2]),
           "set_processor_param refused control " .. setting[1] .. " = " .. setting[2])
  end
  for _, setting in ipairs(controls) do
    local _, id = control_index(plug, setting[1])
    local control = insert:to_automatable():automation_control(
      Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, id), false)
    assert(not control:isnil(), "no automation control for control " .. setting[1])
    control:set_value(setting[2], PBD.GroupControlDisposition.NoGroup)
  end
  local values = {}
  for i = 0, plug:parameter_count() - 1 do
    local id, refs = plug:nth_parameter(i, false)
    if refs[2] and plug:parameter_is_input(id) then
      table.insert(values, string.format("%.9g", ARDOUR.LuaAPI.get_processor_param(processor, i, true)))
    end
  end
  print(string.format("report: %s: control inputs %s", track:name(), table.concat(values, " ")))
end

local function new_tracks(count, name)
  local list = session:new_audio_track(2, 2, nil, count, name, ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true, false)
  assert(list:size() == count, "Ardour made " .. list:size() .. " of " .. count .. " tracks")
  return list
end

-- Every track is saved unconnected: the master's channels, two for each
-- track, and the connections to them are written into the saved file
-- afterwards. (Adding a hundred ports to the master from Lua crashes
-- Ardour now and then.) The inputs stay unconnected: a track plays its
-- region only.
local function unconnect(track)
  track:input():disconnect_all(nil)
  track:output():disconnect_all(nil)
end

for track in new_tracks(tracks, "In"):iter() do
  if plugin_type then add_plugin(track, plugin_type, plugin_id, true) end
  unconnect(track)
end
if witness_type then
  local track = new_tracks(1, "Witness"):front()
  add_plugin(track, witness_type, witness_id, false)
  unconnect(track)
end

assert(session:save_state("", false, false, false, false, false) == 0, "Ardour could not save the session")
close_session()
