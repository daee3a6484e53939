# SkyloopLv2Metadata completes the LV2 description that JUCE writes into the bundle (classes, licence,
# mailto: address, parameter types, units, float literals, the UI's features): tools/lv2/Lv2Metadata.cpp.
# It reads the parameter table, so it is a small program of its own, run on the bundle after JUCE's
# step and FixScalePoints.cmake.
if(NOT TARGET T226Skyloop_LV2)
    return()
endif()

add_executable(SkyloopLv2Metadata "${CMAKE_CURRENT_LIST_DIR}/Lv2Metadata.cpp")
target_compile_features(SkyloopLv2Metadata PRIVATE cxx_std_17)
target_include_directories(SkyloopLv2Metadata PRIVATE "${PROJECT_SOURCE_DIR}")
target_link_libraries(SkyloopLv2Metadata PRIVATE SkyloopWarnings)

add_dependencies(T226Skyloop_LV2 SkyloopLv2Metadata)
add_custom_command(TARGET T226Skyloop_LV2 POST_BUILD
    COMMAND SkyloopLv2Metadata "$<TARGET_FILE_DIR:T226Skyloop_LV2>"
    VERBATIM)
