-- Loads a saved session and prints, for every track, the plug-ins Ardour
-- actually loaded (a plug-in it could not load is replaced by a stub that
-- is not a plug-in insert, and is not listed):
--
--   ardour7-lua inspect_session.lua SESSION-FOLDER NAME
--
-- One line per plug-in: "loaded: TRACK: NAME|ID|CREATOR|PRESET|v0 v1 ...".

local folder, name = arg[1], arg[2]
assert(folder and name, "usage: inspect_session.lua FOLDER NAME")
local session = load_session(folder, name)
assert(session, "Ardour could not load the session")

for route in session:get_routes():iter() do
  if not route:to_track():isnil() then
    local i = 0
    while true do
      local processor = route:nth_plugin(i)
      if processor:isnil() then break end
      local plug = processor:to_insert():plugin(0)
      local values = {}
      for n = 0, plug:parameter_count() - 1 do
        local id, refs = plug:nth_parameter(n, false)
        if refs[2] and plug:parameter_is_input(id) then
          table.insert(values, string.format("%.9g", ARDOUR.LuaAPI.get_processor_param(processor, n, true)))
        end
      end
      print(string.format("loaded: %s: %s|%s|%s|%s|%s", route:name(), plug:name(), plug:unique_id(),
                          plug:get_info().creator, plug:last_preset().label, table.concat(values, " ")))
      i = i + 1
    end
  end
end
close_session()
