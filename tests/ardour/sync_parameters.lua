-- Loads a saved session and prints what Ardour makes of the plug-in's
-- control inputs: for each, one line
--
--   report: N|LABEL|LOWER|UPPER|enumeration|integer|LABEL=VALUE,...
--
--   ardour7-lua sync_parameters.lua SESSION-FOLDER NAME
--
-- The scale points come from Ardour's own parameter descriptor. Its Lua
-- binding answers a different part of them on each call now and then, so
-- the answers of several calls are put together.

local folder, name = arg[1], arg[2]
assert(folder and name, "usage: sync_parameters.lua FOLDER NAME")
local session = load_session(folder, name)
assert(session, "Ardour could not load the session")

for route in session:get_routes():iter() do
  if not route:to_track():isnil() then
    local processor = route:nth_plugin(0)
    if not processor:isnil() then
      local plug = processor:to_insert():plugin(0)
      for n = 0, plug:parameter_count() - 1 do
        local id, refs = plug:nth_parameter(n, false)
        if refs[2] and plug:parameter_is_input(id) then
          local _, t = plug:get_parameter_descriptor(id, ARDOUR.ParameterDescriptor())
          local d = t[2]
          local points = {}
          for _ = 1, 50 do
            for label, value in pairs(ARDOUR.LuaAPI.desc_scale_points(d)) do points[label] = value end
          end
          local list = {}
          for label, value in pairs(points) do table.insert(list, {label, value}) end
          table.sort(list, function(a, b) return a[2] < b[2] end)
          local texts = {}
          for _, p in ipairs(list) do table.insert(texts, string.format("%s=%g", p[1], p[2])) end
          print(string.format("report: %d|%s|%g|%g|%s|%s|%s", n, plug:parameter_label(id), d.lower, d.upper,
                              tostring(d.enumeration), tostring(d.integer_step), table.concat(texts, ",")))
        end
      end
    end
  end
end
close_session()
