# The hardening Debian builds its packages with, for the Release builds users install (the main job
# and the packages): checked buffer functions where the compiler knows the sizes (_FORTIFY_SOURCE=2)
# and a read-only relocation table, resolved at load time (relro, bindnow). Relro and bindnow act
# only while a binary loads; fortify puts no checked call on the audio path (its sources compile to
# the same code either way: docs/performance.md). Included before the targets are made, so that every
# one of them gets it.
option(SKYLOOP_HARDENING "Build Release with Debian's hardening flags (fortify, relro, bindnow)" ON)

if(SKYLOOP_HARDENING AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE)
    add_compile_definitions($<$<CONFIG:Release>:_FORTIFY_SOURCE=2>)
    add_link_options($<$<CONFIG:Release>:LINKER:-z,relro,-z,now>)
endif()
