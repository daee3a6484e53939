# What the scripts that compile a patched copy of one of JUCE's source files share: find the file a
# JUCE module target compiles, replace texts in a copy of it, write the copy into the build tree and
# compile it in the original's place. The replaced texts hold quotes, semicolons and backslashes, so
# they only ever travel as quoted arguments of functions (a macro would expand them a second time)
# and the patched text as the name of the caller's variable.
include_guard(GLOBAL)

# The source file through which a JUCE module target compiles its module: ${target}.cpp.
function(skyloop_module_unit target out_variable)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    set(unit "${sources}")
    list(FILTER unit INCLUDE REGEX "/${target}\\.cpp$")

    if(NOT unit)
        message(FATAL_ERROR "JUCE's ${target}.cpp was not found among ${sources}")
    endif()

    set(${out_variable} "${unit}" PARENT_SCOPE)
endfunction()

# Reads the file at path (relative to the folder of target's unit) into out_text and sets
# out_original to its full path.
function(skyloop_read_module_file target path out_original out_text)
    skyloop_module_unit(${target} unit)
    get_filename_component(folder "${unit}" DIRECTORY)
    file(READ "${folder}/${path}" text)
    set(${out_original} "${folder}/${path}" PARENT_SCOPE)
    set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

# Each replaced text must be found exactly as JUCE 7.0.5 has it, so that the configure step stops at
# another JUCE version instead of losing a patch silently (the texts hold ';', so no list).
function(skyloop_patch_text variable file from to)
    string(FIND "${${variable}}" "${from}" at)

    if(at EQUAL -1)
        file(RELATIVE_PATH script "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_LIST_FILE}")
        message(FATAL_ERROR "${script}: '${from}' not found in ${file}")
    endif()

    string(REPLACE "${from}" "${to}" patched "${${variable}}")
    set(${variable} "${patched}" PARENT_SCOPE)
endfunction()

# Written only when it changed, so a new configure run does not rebuild what includes it.
function(skyloop_write_patched path variable)
    file(WRITE "${path}.new" "${${variable}}")
    file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
    file(REMOVE "${path}.new")
endfunction()

# Compiles patched in place of target's unit wherever target is linked; a change to any of the
# originals (the files after the second argument) runs the configure step again.
function(skyloop_compile_patched_copy target patched)
    skyloop_module_unit(${target} unit)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(REMOVE_ITEM sources "${unit}")
    list(APPEND sources "${patched}")
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()
