-- Run by ardour-check.sh in ardour7-lua: records the Dummy backend's sine sweep on a stereo track
-- that carries the plug-in, then bounces the recording offline twice: through the plug-in
-- ("processed") and, with the plug-in removed, untouched ("raw").
-- Settings come from the environment: SKYLOOP_FORMAT (LV2 or VST3), SKYLOOP_PLUGIN (LV2 URI or
-- VST3 name), SKYLOOP_SESSION_DIR, SKYLOOP_SECONDS.
io.stdout:setvbuf ("no")

local format = os.getenv ("SKYLOOP_FORMAT")
local id = os.getenv ("SKYLOOP_PLUGIN")
local dir = os.getenv ("SKYLOOP_SESSION_DIR")
local seconds = tonumber (os.getenv ("SKYLOOP_SECONDS") or "3")

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no Dummy backend")
backend:set_device_name ("Sine Sweep")
backend:set_sample_rate (48000)
backend:set_buffer_size (512)
assert (AudioEngine:start (false) == 0, "the audio engine did not start")
assert (create_session (dir, "skyloop", 48000), "no session")

local track = Session:new_audio_track (2, 2, nil, 1, "skyloop", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (Session, id,
                                         format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2, "")
assert (not plugin:isnil (), "Ardour cannot find the plug-in " .. id)
assert (track:add_processor_by_index (plugin, 0, nil, true), "the plug-in could not be added to the track")
print ("plug-in: " .. plugin:display_name () .. " (" .. format .. ")")

local _, ports = Session:engine ():get_backend_ports ("", ARDOUR.DataType ("audio"),
                                                      ARDOUR.PortFlags.IsOutput | ARDOUR.PortFlags.IsPhysical,
                                                      C.StringVector ())
local connected = 0
for port in ports[4]:iter () do
  if connected < 2 then
    track:input ():audio (connected):connect (port)
    connected = connected + 1
  end
end
assert (connected == 2, "the Dummy backend has fewer than two capture ports")

track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record (false)
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (math.floor (seconds * 1000000))
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (1000000)

local region
for r in track:playlist ():region_list ():iter () do region = r end
assert (region, "nothing was recorded")
local first = region:position ():samples ()
local last = (region:position () + region:length ()):samples ()
print ("recorded: " .. (last - first) .. " samples")

local processed = track:bounce_range (first, last, ARDOUR.InterThreadInfo (), track:main_outs (), false, "processed")
assert (not processed:isnil (), "the bounce through the plug-in failed")
assert (track:remove_processor (plugin, nil, true) == 0, "the plug-in could not be removed")
local raw = track:bounce_range (first, last, ARDOUR.InterThreadInfo (), track:main_outs (), false, "raw")
assert (not raw:isnil (), "the plain bounce failed")

Session:save_state ("", false, false, false, false, false)
close_session ()
print ("bounced")
