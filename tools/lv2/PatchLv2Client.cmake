# JUCE 7.0.5's LV2 wrapper (juce_LV2_Client.cpp, in its state retrieve) decodes the stored
# StateString with MemoryBlock::fromBase64Encoding, which allocates whatever byte count the string's
# prefix claims before anything of ours runs: a negative count throws std::bad_alloc out of the
# host's state call (jalv aborts), a huge one takes gigabytes. The wrapper is compiled into our LV2
# binary, so the build compiles a copy of it in which that one call decodes through
# StateBlob::fromBase64Text, which refuses such a prefix (the state then counts as refused). The
# configure step stops when the call is not found (another JUCE version), so the patch is never
# lost silently; with a JUCE that checks the prefix itself this file can go (keeping the bypass
# patch below).
include("${CMAKE_CURRENT_LIST_DIR}/../juce/PatchedCopy.cmake")

if(NOT TARGET juce_audio_plugin_client_LV2)
    return()
endif()

skyloop_read_module_file(juce_audio_plugin_client_LV2 LV2/juce_LV2_Client.cpp skyloop_lv2_original skyloop_lv2_text)

skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "#include \"JuceLV2Defines.h\"\n"
    "#include \"JuceLV2Defines.h\"\n#include \"processor/StateBlob.h\" // patched in by tools/lv2/PatchLv2Client.cmake\n")
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "        block.fromBase64Encoding (text);\n"
    "        ::StateBlob::fromBase64Text (text, block); // patched in by tools/lv2/PatchLv2Client.cmake\n")

# The wrapper sets the bypass parameter from the host's "enabled" port in every block; each set
# notified every listener and made the wrapper send the unchanged value back to the host as a
# patch:Set message, also in every block. Set only when the port's value differs from the
# parameter's, the parameter takes the same values at the same blocks.
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "                    param->setValueNotifyingHost (isEnabled ? 0.0f : 1.0f);\n"
    "                    if (param->getValue() != (isEnabled ? 0.0f : 1.0f)) // patched in by tools/lv2/PatchLv2Client.cmake\n                        param->setValueNotifyingHost (isEnabled ? 0.0f : 1.0f);\n")

# The wrapper's flag that drops the parameter callbacks caused by the host's own value (set while the
# host's value is applied on the audio thread) was one plain bool for every thread: a gesture or
# value the plug-in sends from the message thread meanwhile (Flip EQ mirroring the band gains) read
# it unsynchronised and could be dropped too. One flag per thread keeps exactly the host's own
# callbacks out, which all run on the thread that applies the host's value.
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "    bool ignoreCallbacks = false;\n"
    "    static inline thread_local bool ignoreCallbacks = false; // patched in by tools/lv2/PatchLv2Client.cmake\n")

# After every block the wrapper scans the change flags of all parameters (one atomic exchange per eight
# parameters, then every group of each word) to tell the host what changed, although nearly every
# block changes nothing. The cache now also raises one flag after any set; the scan runs only when
# it is raised, and lowers it first. A set that races the check raises the flag after its bits, so it
# is sent with the next block at the latest (as a set that races the scan always was).
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "    FlaggedFloatCache<3> stateCache { (size_t) legacyParameters.getNumParameters() };\n"
    "    struct FlaggedFloatCacheWithAnySet // patched in by tools/lv2/PatchLv2Client.cmake
    {
        explicit FlaggedFloatCacheWithAnySet (size_t size) : cache (size) {}
        void setValueAndBits (size_t index, float value, uint32_t bits) { cache.setValueAndBits (index, value, bits); anySet.store (true, std::memory_order_release); }
        void setBits (size_t index, uint32_t bits) { cache.setBits (index, bits); anySet.store (true, std::memory_order_release); }
        template <typename Callback> void ifSet (Callback&& callback) { if (anySet.load (std::memory_order_acquire) && anySet.exchange (false, std::memory_order_acq_rel)) cache.ifSet (std::forward<Callback> (callback)); }
        FlaggedFloatCache<3> cache;
        std::atomic<bool> anySet { false };
    } stateCache { (size_t) legacyParameters.getNumParameters() };\n")

# A value the host sets between a parameter's steps (a switch at 0.53, a choice between two
# names) is taken as the step it snaps to, but the wrapper keeps its own callbacks quiet while it
# applies the host's value, so the host went on showing its number while the plug-in acted on (and
# a restore gave back) the snapped one. A value taken differently from the one sent is sent back
# after the block, as a patch:Set like any value the plug-in changes itself.
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "                param->setValueNotifyingHost (scaledValue);
            }
"
    "                param->setValueNotifyingHost (scaledValue);
            }

            // patched in by tools/lv2/PatchLv2Client.cmake (the host's value snapped)
            if (auto* rangedParam = dynamic_cast<RangedAudioParameter*> (param))
                if (std::abs (rangedParam->convertFrom0to1 (param->getValue()) - value) > 1.0e-5f * rangedParam->getNormalisableRange().getRange().getLength())
                    stateCache.setValueAndBits (it->second, param->getValue(), newClientValue);
")
# Hosts that show a plug-in's properties ask for their current values with patch:Get (jalv lists
# them, later Ardours fill their controls and lanes with them); the wrapper only ever sent a value
# after it changed, so such a host read 0 for everything. A patch:Get for the plug-in (or with no
# subject) is now answered with a patch:Set for the one property it names, or for every property
# when it names none, on the notify output in the same block; every value is also sent in the first
# block after instantiation and in the first block after a state restore. Marking goes through the
# same lock-free change flags as the plug-in's own changes, so the audio thread only sets bits.
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "    struct Options\n"
    "    void requestValue (LV2_URID urid) noexcept // patched in by tools/lv2/PatchLv2Client.cmake
    {
        const auto it = uridToIndexMap.find (urid);

        if (it != uridToIndexMap.end())
            stateCache.setBits (it->second, newClientValue);
    }

    void requestAllValues() noexcept // patched in by tools/lv2/PatchLv2Client.cmake
    {
        for (size_t index = 0; index < indexToUridMap.size(); ++index)
            stateCache.setBits (index, newClientValue);
    }

    struct Options\n")
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "            patchSetHelper.processPatchSet (event, Callback { *this });\n"
    "            patchSetHelper.processPatchSet (event, Callback { *this });
            answerPatchGet (event); // patched in by tools/lv2/PatchLv2Client.cmake\n")
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "        parameters.forEachChangedParameter ([&]"
    "        if (shouldSendAllValues.exchange (false)) // patched in by tools/lv2/PatchLv2Client.cmake
            parameters.requestAllValues();

        parameters.forEachChangedParameter ([&]")
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "            processor->setCurrentProgram (programIndex);\n"
    "            processor->setCurrentProgram (programIndex);
            shouldSendAllValues = true; // patched in by tools/lv2/PatchLv2Client.cmake\n")
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "processor->setStateInformation (block.getData(), (int) block.getSize());\n"
    "processor->setStateInformation (block.getData(), (int) block.getSize());
        shouldSendAllValues = true; // patched in by tools/lv2/PatchLv2Client.cmake\n")
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "    X (JucePluginLV2UriProgram)\n"
    "    X (JucePluginLV2UriProgram)
    X (LV2_PATCH__Get) // patched in by tools/lv2/PatchLv2Client.cmake\n")
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "    void audioProcessorParameterChanged (AudioProcessor*, int, float) override {}\n"
    "    std::atomic<bool> shouldSendAllValues { true }; // patched in by tools/lv2/PatchLv2Client.cmake

    void answerPatchGet (const LV2_Atom_Event* event) noexcept // patched in by tools/lv2/PatchLv2Client.cmake
    {
        if (event->body.type != patchSetHelper.mLV2_ATOM__Object)
            return;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

        if (object->body.otype != mLV2_PATCH__Get)
            return;

        const LV2_Atom* subject = nullptr;
        const LV2_Atom* property = nullptr;
        LV2_Atom_Object_Query query[] { { patchSetHelper.mLV2_PATCH__subject, &subject },
                                        { patchSetHelper.mLV2_PATCH__property, &property },
                                        LV2_ATOM_OBJECT_QUERY_END };
        lv2_atom_object_query (object, query);

        if (! patchSetHelper.isPlugin (subject))
            return;

        if (property == nullptr)
            parameters.requestAllValues();
        else if (property->type == patchSetHelper.mLV2_ATOM__URID)
            parameters.requestValue (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
    }

    void audioProcessorParameterChanged (AudioProcessor*, int, float) override {}\n")

# The description declares the on/off parameters as atom:Bool (hosts then offer a switch), so their
# values go out as atom:Bool too; the wrapper already reads a host's atom:Bool (and number) values.
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "                lv2_atom_forge_float (forge, [&]"
    "                if (param.isBoolean()) // patched in by tools/lv2/PatchLv2Client.cmake
                    lv2_atom_forge_bool (forge, param.getValue() >= 0.5f);
                else
                lv2_atom_forge_float (forge, [&]")

# Hosts free the plug-in on their own thread, while the wrapper's message thread runs the plug-in's
# timers. The wrapper's members go first, its parameter listener among them (it leaves the processor's
# listener list), while a timer may be changing a parameter (Flip EQ mirroring the band gains), which
# walks that list without a lock and calls each listener. The message thread is held from the start of
# the teardown until the processor is gone: a last member takes the message manager's lock as it goes,
# a member declared before the processor releases it after the processor (and before the message
# thread itself stops, which needs the lock free).
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "    std::unique_ptr<AudioProcessor> processor = createProcessorInstance();\n"
    "    std::optional<MessageManagerLock> teardownHold; // patched in by tools/lv2/PatchLv2Client.cmake
    std::unique_ptr<AudioProcessor> processor = createProcessorInstance();\n")
skyloop_patch_text(skyloop_lv2_text "${skyloop_lv2_original}" "    JUCE_LEAK_DETECTOR (LV2PluginInstance)\n"
    "    struct TeardownStart // patched in by tools/lv2/PatchLv2Client.cmake
    {
        std::optional<MessageManagerLock>& hold;

        ~TeardownStart()
        {
            auto* mm = MessageManager::getInstanceWithoutCreating();

            if (mm != nullptr && ! mm->isThisTheMessageThread() && ! mm->currentThreadHasLockedMessageManager()
                && ! mm->hasStopMessageBeenSent())
                hold.emplace();
        }
    };

    TeardownStart teardownStart { teardownHold };

    JUCE_LEAK_DETECTOR (LV2PluginInstance)\n")

set(skyloop_lv2_patched "${CMAKE_BINARY_DIR}/lv2-client/juce_LV2_Client.cpp")
skyloop_write_patched("${skyloop_lv2_patched}" skyloop_lv2_text)
skyloop_compile_patched_copy(juce_audio_plugin_client_LV2 "${skyloop_lv2_patched}" "${skyloop_lv2_original}")
