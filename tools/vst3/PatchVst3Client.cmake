# JUCE 7.0.5's VST3 wrapper (VST3/juce_VST3_Wrapper.cpp) keeps, in its edit controller, the
# normalised number a host last set for each parameter, and starts each one at the parameter's
# default. A host reads those numbers (getParamNormalized) for its display and automation:
#  - a value between a parameter's steps (a switch at 0.53) stayed in the controller as it came,
#    while the plug-in acted on the step it snaps to, and a restore then gave back that step;
#  - until the host hands the component's state to the controller, it read the defaults, not
#    the values of the Default preset the instance starts from.
# The wrapper is compiled into our VST3 binary, so the build compiles a copy of it in which the
# controller holds the value the plug-in takes. The configure step stops when a replaced text is
# not found (another JUCE version), so a patch is never lost silently.
include("${CMAKE_CURRENT_LIST_DIR}/../juce/PatchedCopy.cmake")

if(NOT TARGET juce_audio_plugin_client_VST3)
    return()
endif()

skyloop_read_module_file(juce_audio_plugin_client_VST3 VST3/juce_VST3_Wrapper.cpp skyloop_vst3_original skyloop_vst3_text)

# The copy lives in the build tree: its includes relative to the module become module paths.
foreach(header IN ITEMS juce_CheckSettingMacros juce_IncludeSystemHeaders juce_IncludeModuleHeaders juce_WindowsHooks juce_LinuxMessageThread)
    skyloop_patch_text(skyloop_vst3_text "${skyloop_vst3_original}" "#include \"../utility/${header}.h\"" "#include <juce_audio_plugin_client/utility/${header}.h>")
endforeach()

skyloop_patch_text(skyloop_vst3_text "${skyloop_vst3_original}" "            valueNormalized = info.defaultNormalizedValue;\n"
    "            valueNormalized = param.getValue(); // patched in by tools/vst3/PatchVst3Client.cmake (what the plug-in holds)\n")

skyloop_patch_text(skyloop_vst3_text "${skyloop_vst3_original}" "                if (! owner.vst3IsPlaying)
                    setValueAndNotifyIfChanged (param, (float) v);
"
    "                if (! owner.vst3IsPlaying)
                    setValueAndNotifyIfChanged (param, (float) v);

                // patched in by tools/vst3/PatchVst3Client.cmake: the step the plug-in takes
                if (auto* ranged = dynamic_cast<RangedAudioParameter*> (&param))
                    valueNormalized = ranged->convertTo0to1 (ranged->convertFrom0to1 ((float) v));
")

# JUCE's VST3 hosting keeps its own copy of every value, which starts at 0 and is filled from the
# controller only when it resyncs (7.0.5 resyncs once when it creates the instance, then after a
# restore or when the plug-in asks); a host that reads before such a resync shows every parameter
# at 0 until a project is loaded. Once the controller has its parameters it asks the host to read
# their values.
skyloop_patch_text(skyloop_vst3_text "${skyloop_vst3_original}" "            audioProcessorChanged (pluginInstance, ChangeDetails().withParameterInfoChanged (true));\n"
    "            audioProcessorChanged (pluginInstance, ChangeDetails().withParameterInfoChanged (true));

            // patched in by tools/vst3/PatchVst3Client.cmake: hosts read the values the instance starts with
            if (auto* handler = getComponentHandler())
                handler->restartComponent (Vst::kParamValuesChanged);
")

# After every process call the wrapper scans the change flags of all parameters (one atomic exchange
# per 32 parameters, then every one of the word's 32 places) to tell the host what the plug-in
# changed, although nearly every block changes nothing: at small blocks that scan cost more than the
# rest of the wrapper's call. A set now also raises one flag; the scan runs only when it is raised,
# and lowers it first. A set that races the check raises the flag after its bits, so it is sent with
# the next block at the latest, as one that races the scan always was (the LV2 wrapper does the same).
skyloop_patch_text(skyloop_vst3_text "${skyloop_vst3_original}" "    void setParameterValue (Steinberg::int32 paramIndex, float value)
    {
        cachedParamValues.set (paramIndex, value);
    }

    template <typename Callback>
    void forAllChangedParameters (Callback&& callback)
    {
        cachedParamValues.ifSet ("
    "    void setParameterValue (Steinberg::int32 paramIndex, float value)
    {
        cachedParamValues.set (paramIndex, value);
        anyParameterSet.store (true, std::memory_order_release); // patched in by tools/vst3/PatchVst3Client.cmake
    }

    std::atomic<bool> anyParameterSet { false }; // patched in by tools/vst3/PatchVst3Client.cmake

    template <typename Callback>
    void forAllChangedParameters (Callback&& callback)
    {
        // patched in by tools/vst3/PatchVst3Client.cmake: no scan unless something was set
        if (! anyParameterSet.load (std::memory_order_acquire) || ! anyParameterSet.exchange (false, std::memory_order_acq_rel))
            return;

        cachedParamValues.ifSet (")

set(skyloop_vst3_patched "${CMAKE_BINARY_DIR}/vst3-client/juce_VST3_Wrapper.cpp")
skyloop_write_patched("${skyloop_vst3_patched}" skyloop_vst3_text)
skyloop_compile_patched_copy(juce_audio_plugin_client_VST3 "${skyloop_vst3_patched}" "${skyloop_vst3_original}")
