# The LV2 and VST3 binaries export their entry points only. Everything else (the embedded artwork,
# JUCE, typeinfo names, our classes) stays local to the binary, so two builds of the plug-in loaded
# into one host process can never bind to each other's code or data, and the dynamic linker has
# less to resolve at load time. CTest checks the result (Binaries.Exports.*, tools/exports/).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    foreach(skyloop_format IN ITEMS LV2 VST3)
        if(TARGET T226Skyloop_${skyloop_format})
            string(TOLOWER ${skyloop_format} skyloop_format_lower)
            set(skyloop_version_script "${CMAKE_CURRENT_LIST_DIR}/${skyloop_format_lower}.version")
            target_link_options(T226Skyloop_${skyloop_format} PRIVATE "LINKER:--version-script=${skyloop_version_script}")
            set_property(TARGET T226Skyloop_${skyloop_format} APPEND PROPERTY LINK_DEPENDS "${skyloop_version_script}")
        endif()
    endforeach()
endif()
