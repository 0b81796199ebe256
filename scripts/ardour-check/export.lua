-- One export of a two-second test tone through the plugin in a headless Ardour session (run by
-- run.sh). Environment: SESSION_DIR, OUT_DIR, PLUGIN_TYPE (NONE, LV2 or VST3), PLUGIN_ID, and
-- HOW: "preset" loads "02 - Gare du Midi" through Ardour's preset API, "values" sets preset 02's
-- values through Ardour's own controls; noise and wobble are then set to 0. AUTOMATE_DRIVE adds a
-- drive lane from 0 dB to 36 dB over the export when it is "yes".
AudioEngine:set_backend ("None (Dummy)", "", "")
local s = create_session (os.getenv ("SESSION_DIR"), "check", 48000)
assert (s)
local tl = s:new_audio_track (2, 2, nil, 1, "t", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local tr = tl:front ()
local tone = ARDOUR.LuaAPI.new_luaproc (s, "Dregbox Test Tone")
assert (not tone:isnil ())
tr:add_processor_by_index (tone, 0, nil, true)

local ptype = os.getenv ("PLUGIN_TYPE")
if ptype ~= "NONE" then
	local p = ARDOUR.LuaAPI.new_plugin (s, os.getenv ("PLUGIN_ID"), ptype == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2, "")
	assert (not p:isnil ())
	tr:add_processor_by_index (p, 1, nil, true)
	local plug = p:to_insert ():plugin (0)
	if os.getenv ("HOW") == "values" then
		-- VST3 controls take normalised values
		local v = { 32 / 36, 0.96, 17 / 24, 9 / 24, 19 / 24, 18 / 36, 1, 0.55, 0, 0, 1 }
		for i = 0, 10 do ARDOUR.LuaAPI.set_processor_param (p, i, v[i + 1]) end
	else
		local ps = plug:preset_by_label ("02 - Gare du Midi")
		assert (ps and plug:load_preset (ps))
		ARDOUR.LuaAPI.set_processor_param (p, 8, 0)
		ARDOUR.LuaAPI.set_processor_param (p, 9, 0)
	end
	if os.getenv ("AUTOMATE_DRIVE") == "yes" then
		local ac = p:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, 0), false)
		ac:alist ():add (Temporal.timepos_t (0), 0, false, false)
		ac:alist ():add (Temporal.timepos_t (96000), 36, false, false)
		ac:set_automation_state (ARDOUR.AutoState.Play)
	end
	local line = "controls:"
	for i = 0, 10 do line = line .. string.format (" %g", ARDOUR.LuaAPI.get_processor_param (p, i, true)) end
	print (line)
end

-- Fader at 0 dB as created; the panner is taken out of the path.
for r in s:get_routes ():iter () do
	if not r:panner_shell ():isnil () then r:panner_shell ():set_bypassed (true) end
end
ARDOUR.LuaAPI.usleep (500000)

local e = s:simple_export ()
assert (e:set_preset ("5d0c7a52-6a3e-4d8e-9a0b-3c1a2b4d5e6f"))
e:set_range (0, 96000)
e:set_folder (os.getenv ("OUT_DIR"))
print ("export", e:run_export ())
close_session ()
