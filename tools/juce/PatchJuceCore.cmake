# JUCE 7.0.5 turns the names the system gives it into Strings with String (CharPointer_UTF8 (name)),
# which sizes the buffer by decoding and then copies the raw bytes: a file name that is not UTF-8
# (a lone 0x80, an overlong C0 80, a cut sequence, as unpacking a cp1252 or cp437 zip file leaves)
# overruns the heap, and a surrogate or a code beyond U+10FFFF becomes a character no XML text can
# hold. Every folder listing JUCE makes (DirectoryIterator under findChildFiles,
# RangedDirectoryIterator, deleteRecursively, FileChooser and anything else of JUCE's in the
# plug-in) goes through one native iterator in juce_core, which is compiled into each of our
# programs: the build compiles a copy of juce_core in which that iterator skips such names (the file
# stays on disk untouched and unseen), and in which the module path (the guide lookup), the working
# folder and environment variables that are not UTF-8 count as unknown. The configure step stops when
# a replaced text is not found (another JUCE version), so the patch is never lost silently; with a
# JUCE that checks names itself this file can go.
include("${CMAKE_CURRENT_LIST_DIR}/PatchedCopy.cmake")

if(NOT TARGET juce_core)
    return()
endif()

set(skyloop_core_patched_dir "${CMAKE_BINARY_DIR}/juce-core")
set(skyloop_utf8_header "${CMAKE_CURRENT_SOURCE_DIR}/processor/Utf8Text.h")

set(skyloop_marker "// patched in by tools/juce/PatchJuceCore.cmake")

# The directory listing: a name that is not well-formed UTF-8 is passed over like one the wildcard
# does not match.
skyloop_read_module_file(juce_core native/juce_linux_CommonFile.cpp skyloop_listing_original skyloop_listing)
skyloop_patch_text(skyloop_listing "${skyloop_listing_original}" "namespace juce\n{\n"
    "#include \"${skyloop_utf8_header}\" ${skyloop_marker}\n\nnamespace juce\n{\n")
skyloop_patch_text(skyloop_listing "${skyloop_listing_original}"
    "                {\n                    filenameFound = CharPointer_UTF8 (de->d_name);\n"
    "                {\n                    if (! ::Utf8Text::isWellFormed (de->d_name)) ${skyloop_marker}\n                        continue;\n\n                    filenameFound = CharPointer_UTF8 (de->d_name);\n")
skyloop_write_patched("${skyloop_core_patched_dir}/juce_linux_CommonFile.cpp" skyloop_listing)

# The module's own path (dladdr), the working folder and environment variables.
skyloop_read_module_file(juce_core native/juce_posix_SharedCode.h skyloop_posix_original skyloop_posix)
skyloop_patch_text(skyloop_posix "${skyloop_posix_original}" "namespace juce\n{\n"
    "#include \"${skyloop_utf8_header}\" ${skyloop_marker}\n\nnamespace juce\n{\n")
skyloop_patch_text(skyloop_posix "${skyloop_posix_original}"
    "    return File (CharPointer_UTF8 (cwd));\n"
    "    return ::Utf8Text::isWellFormed (cwd) ? File (CharPointer_UTF8 (cwd)) : File(); ${skyloop_marker}\n")
skyloop_patch_text(skyloop_posix "${skyloop_posix_original}"
    "    if (auto s = ::getenv (name.toUTF8()))\n        return String::fromUTF8 (s);\n"
    "    if (auto s = ::getenv (name.toUTF8()); s != nullptr && ::Utf8Text::isWellFormed (s)) ${skyloop_marker}\n        return String::fromUTF8 (s);\n")
skyloop_patch_text(skyloop_posix "${skyloop_posix_original}"
    "            return CharPointer_UTF8 (exeInfo.dli_fname);\n"
    "            return ::Utf8Text::isWellFormed (exeInfo.dli_fname) ? String (CharPointer_UTF8 (exeInfo.dli_fname)) : String(); ${skyloop_marker}\n")
skyloop_write_patched("${skyloop_core_patched_dir}/juce_posix_SharedCode.h" skyloop_posix)

# The module's unit includes its files relative to its own folder: the copy names them by their
# full path, and the two patched files by theirs.
skyloop_read_module_file(juce_core juce_core.cpp skyloop_core_unit skyloop_unit)
get_filename_component(skyloop_core_dir "${skyloop_core_unit}" DIRECTORY)
string(REGEX REPLACE "#include \"([^\"/][^\"]*)\"" "#include \"${skyloop_core_dir}/\\1\"" skyloop_unit "${skyloop_unit}")
skyloop_patch_text(skyloop_unit "${skyloop_core_unit}" "#include \"${skyloop_core_dir}/native/juce_linux_CommonFile.cpp\""
    "#include \"${skyloop_core_patched_dir}/juce_linux_CommonFile.cpp\" ${skyloop_marker}")
skyloop_patch_text(skyloop_unit "${skyloop_core_unit}" "#include \"${skyloop_core_dir}/native/juce_posix_SharedCode.h\""
    "#include \"${skyloop_core_patched_dir}/juce_posix_SharedCode.h\" ${skyloop_marker}")
skyloop_write_patched("${skyloop_core_patched_dir}/juce_core.cpp" skyloop_unit)

skyloop_compile_patched_copy(juce_core "${skyloop_core_patched_dir}/juce_core.cpp"
    "${skyloop_core_unit}" "${skyloop_listing_original}" "${skyloop_posix_original}")
