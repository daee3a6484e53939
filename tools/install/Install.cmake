# Install rules and packages (included by the top CMakeLists.txt, after the targets).
#
#   cmake --install <build>                       the user's own folders (the default scope, "user"):
#                                                 ~/.lv2, ~/.vst3, and ~/.local for the Standalone,
#                                                 its desktop entry, its icon and the guides
#   cmake -DSKYLOOP_INSTALL_SCOPE=system ...      for every user: <prefix>/lib/lv2, <prefix>/lib/vst3,
#                                                 <prefix>/bin and <prefix>/share (prefix /usr/local
#                                                 unless CMAKE_INSTALL_PREFIX says otherwise)
#   cpack (in a build of the system scope)        a .deb and a .tar.gz laid out for /usr
#
# Both user guides travel inside the LV2 and VST3 bundles (tools/guide/CMakeLists.txt puts them
# there at build time), so a copied bundle keeps them; the installed Standalone finds them in
# <prefix>/share/t226-skyloop/User Guides. These folder names are the ones the editor's menu searches
# (editor/UserGuideLocator.h); ctest Install.Layout checks that an install and the menu agree.

set(SKYLOOP_INSTALL_SCOPE "user" CACHE STRING "Where cmake --install puts the plug-ins: user (~/.lv2, ~/.vst3, ~/.local) or system (<prefix>/lib/lv2, <prefix>/lib/vst3, ...)")
set_property(CACHE SKYLOOP_INSTALL_SCOPE PROPERTY STRINGS user system)

if(NOT SKYLOOP_INSTALL_SCOPE MATCHES "^(user|system)$")
    message(FATAL_ERROR "SKYLOOP_INSTALL_SCOPE must be user or system, not \"${SKYLOOP_INSTALL_SCOPE}\"")
endif()

# The scope's own prefix, unless the prefix was given: ~/.local for a user, /usr/local for everyone.
# Hosts look for a user's plug-ins in ~/.lv2 and ~/.vst3, and for everyone's in <prefix>/lib/lv2 and
# <prefix>/lib/vst3 (/usr and /usr/local are searched by default).
if(SKYLOOP_INSTALL_SCOPE STREQUAL "user")
    set(scope_prefix "$ENV{HOME}/.local")
    set(lv2_default "$ENV{HOME}/.lv2")
    set(vst3_default "$ENV{HOME}/.vst3")
else()
    set(scope_prefix "/usr/local")
    set(lv2_default "lib/lv2")
    set(vst3_default "lib/vst3")
endif()

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT OR CMAKE_INSTALL_PREFIX STREQUAL SKYLOOP_SCOPE_PREFIX)
    set(CMAKE_INSTALL_PREFIX "${scope_prefix}" CACHE PATH "Install prefix" FORCE)
endif()
set(SKYLOOP_SCOPE_PREFIX "${scope_prefix}" CACHE INTERNAL "The prefix the install scope chose")

set(SKYLOOP_INSTALL_LV2_DIR "${lv2_default}" CACHE STRING "Folder for the LV2 bundle (relative to the prefix unless absolute)")
set(SKYLOOP_INSTALL_VST3_DIR "${vst3_default}" CACHE STRING "Folder for the VST3 bundle (relative to the prefix unless absolute)")
if(DEFINED SKYLOOP_LAST_INSTALL_SCOPE AND NOT SKYLOOP_LAST_INSTALL_SCOPE STREQUAL SKYLOOP_INSTALL_SCOPE)
    set(SKYLOOP_INSTALL_LV2_DIR "${lv2_default}" CACHE STRING "Folder for the LV2 bundle (relative to the prefix unless absolute)" FORCE)
    set(SKYLOOP_INSTALL_VST3_DIR "${vst3_default}" CACHE STRING "Folder for the VST3 bundle (relative to the prefix unless absolute)" FORCE)
endif()
set(SKYLOOP_LAST_INSTALL_SCOPE "${SKYLOOP_INSTALL_SCOPE}" CACHE INTERNAL "")

# The Standalone's program name on the command line and its data folder (editor/UserGuideLocator.h).
set(SKYLOOP_PROGRAM_NAME "t226-skyloop")
set(SKYLOOP_DATA_DIR "share/${SKYLOOP_PROGRAM_NAME}")
set(SKYLOOP_DESKTOP_ID "com.korvanelumet.t226skyloop")

if(TARGET T226Skyloop_LV2)
    install(DIRECTORY "$<TARGET_FILE_DIR:T226Skyloop_LV2>" DESTINATION "${SKYLOOP_INSTALL_LV2_DIR}"
            USE_SOURCE_PERMISSIONS COMPONENT plugins)
endif()

if(TARGET T226Skyloop_VST3)
    # The bundle folder, in the products folder beside the shared code (JUCE's artefact property holds
    # expressions that install rules do not evaluate).
    install(DIRECTORY "$<TARGET_FILE_DIR:T226Skyloop>/VST3/T226 Skyloop.vst3"
            DESTINATION "${SKYLOOP_INSTALL_VST3_DIR}" USE_SOURCE_PERMISSIONS COMPONENT plugins)
endif()

if(TARGET T226Skyloop_Standalone)
    install(PROGRAMS "$<TARGET_FILE:T226Skyloop_Standalone>" DESTINATION bin RENAME "${SKYLOOP_PROGRAM_NAME}"
            COMPONENT plugins)
endif()

# Stripping: the bundles are installed as folders and the program under a new name, which
# install(TARGETS) cannot do, so CMake's own --strip would pass them by. Their symbol tables (and in a
# build with debug information, that too: about 90 MB of a 104 MB binary) serve no host and no user. `cmake --install --strip` and CPack (CPACK_STRIP_FILES) set
# CMAKE_INSTALL_DO_STRIP; the exported entry points live in the dynamic symbol table, which strip keeps.
if(CMAKE_STRIP)
    set(strip_targets)
    foreach(entry IN ITEMS "LV2|${SKYLOOP_INSTALL_LV2_DIR}/T226 Skyloop.lv2"
                           "VST3|${SKYLOOP_INSTALL_VST3_DIR}/T226 Skyloop.vst3"
                           "Standalone|bin/${SKYLOOP_PROGRAM_NAME}")
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 format)
        list(GET entry 1 path)
        if(TARGET T226Skyloop_${format})
            list(APPEND strip_targets "${path}")
        endif()
    endforeach()
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            set(paths \"${strip_targets}\")
            foreach(path IN LISTS paths)
                if(NOT IS_ABSOLUTE \"\${path}\")
                    set(path \"\${CMAKE_INSTALL_PREFIX}/\${path}\")
                endif()
                set(path \"\$ENV{DESTDIR}\${path}\")
                if(IS_DIRECTORY \"\${path}\")
                    file(GLOB_RECURSE binaries \"\${path}/*.so\")
                else()
                    set(binaries \"\${path}\")
                endif()
                foreach(binary IN LISTS binaries)
                    message(STATUS \"Stripping: \${binary}\")
                    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${binary}\" RESULT_VARIABLE stripped)
                    if(NOT stripped EQUAL 0)
                        message(FATAL_ERROR \"could not strip \${binary}\")
                    endif()
                endforeach()
            endforeach()
        endif()
        " COMPONENT plugins)
endif()

# The guides beside the installed Standalone, its icon and its desktop entry (made with the guide).
if(TARGET SkyloopGuide AND TARGET T226Skyloop_Standalone)
    get_target_property(SKYLOOP_GUIDE_FILES SkyloopGuide SKYLOOP_GUIDE_FILES)
    get_target_property(SKYLOOP_ICON_FILE SkyloopGuide SKYLOOP_ICON_FILE)
    install(FILES ${SKYLOOP_GUIDE_FILES} DESTINATION "${SKYLOOP_DATA_DIR}/User Guides" COMPONENT plugins)
    install(FILES "${SKYLOOP_ICON_FILE}" DESTINATION "share/icons/hicolor/256x256/apps"
            RENAME "${SKYLOOP_PROGRAM_NAME}.png" COMPONENT plugins)

    # The entry names the program by its name, found through PATH, when the prefix's bin folder is
    # one a desktop session searches (/usr, /usr/local): the packages are made for /usr, and the
    # .tar.gz, unpacked into /usr/local or ~/.local instead, must still start the program it carries
    # (Debian's ~/.profile puts ~/.local/bin on PATH). Any other prefix (a user install from the
    # source into ~/.local, which may not be on PATH yet) gets the full path. The icon goes by name.
    set(desktop_in "${CMAKE_CURRENT_LIST_DIR}/t226-skyloop.desktop.in")
    set(desktop_out "${CMAKE_BINARY_DIR}/install/${SKYLOOP_DESKTOP_ID}.desktop")
    install(CODE "
        if(CMAKE_INSTALL_PREFIX MATCHES \"^/usr(/local)?/*\$\")
            set(SKYLOOP_EXEC \"${SKYLOOP_PROGRAM_NAME}\")
        else()
            set(SKYLOOP_EXEC \"\\\"\${CMAKE_INSTALL_PREFIX}/bin/${SKYLOOP_PROGRAM_NAME}\\\"\")
        endif()
        set(SKYLOOP_ICON \"${SKYLOOP_PROGRAM_NAME}\")
        configure_file(\"${desktop_in}\" \"${desktop_out}\" @ONLY)
        " COMPONENT plugins)
    install(FILES "${desktop_out}" DESTINATION share/applications COMPONENT plugins)
endif()

# What Debian puts beside every program, in every scope: the copyright and licences in Debian's
# machine-readable format, the changelog and the manual page, the last two compressed as Debian wants
# them (gzip -9n: no name or time stamp, so a rebuild gives the same bytes). Made when configuring;
# a change of the sources configures again.
set(doc_out "${CMAKE_BINARY_DIR}/install/doc")
file(MAKE_DIRECTORY "${doc_out}")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_CURRENT_LIST_DIR}/changelog" "${CMAKE_CURRENT_LIST_DIR}/${SKYLOOP_PROGRAM_NAME}.1")
configure_file("${CMAKE_CURRENT_LIST_DIR}/${SKYLOOP_PROGRAM_NAME}.1" "${doc_out}/${SKYLOOP_PROGRAM_NAME}.1" @ONLY)
foreach(pair IN ITEMS "${CMAKE_CURRENT_LIST_DIR}/changelog|changelog.gz"
                      "${doc_out}/${SKYLOOP_PROGRAM_NAME}.1|${SKYLOOP_PROGRAM_NAME}.1.gz")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 plain)
    list(GET pair 1 packed)
    execute_process(COMMAND gzip -9nc "${plain}" OUTPUT_FILE "${doc_out}/${packed}" RESULT_VARIABLE gzipped)
    if(NOT gzipped EQUAL 0)
        message(FATAL_ERROR "gzip could not compress ${plain}")
    endif()
endforeach()
install(FILES "${CMAKE_CURRENT_LIST_DIR}/copyright" "${doc_out}/changelog.gz"
        DESTINATION "share/doc/${SKYLOOP_PROGRAM_NAME}" COMPONENT plugins)
install(FILES "${doc_out}/${SKYLOOP_PROGRAM_NAME}.1.gz" DESTINATION share/man/man1 COMPONENT plugins)

# Packages: a .deb and a .tar.gz for /usr. Only a build of the system scope makes them; a user
# install writes into a home folder, which no package may hold.
set(CPACK_PACKAGE_NAME "${SKYLOOP_PROGRAM_NAME}")
set(CPACK_PACKAGE_VENDOR "Korvane Lumet")
set(CPACK_PACKAGE_CONTACT "Korvane Lumet <support@korvane-lumet.com>")
# Debian's synopsis (no product name: the package name stands beside it) and the long description,
# wrapped: CPack indents each line, a blank line becomes a paragraph break.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo tone shaping and saturation plug-in (LV2, VST3, Standalone)")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "T226 Skyloop shapes the tone of a stereo or mono track: an input trim, a bank"
    "of six drive engines with automatic make-up gain, a voicing stage, a 10-band"
    "equaliser whose bandwidth follows its gain, a parallel saturation path and"
    "output gain, on the full stereo signal or on its left, right, mid or side part."
    ""
    "This package holds the LV2 and VST3 plug-ins, the Standalone application"
    "(t226-skyloop) and the user guide in print and dark editions (PDF).")
set(CPACK_PACKAGE_HOMEPAGE_URL "${SKYLOOP_COMPANY_WEBSITE}")
set(CPACK_PACKAGE_FILE_NAME "${SKYLOOP_PROGRAM_NAME}_${PROJECT_VERSION}_${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# The .tar.gz carries the licence's full text beside the copyright file; the .deb names Debian's own
# copy (/usr/share/common-licenses/GPL-3), as Debian's policy asks.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/AddLicenceToArchive.cmake")
set(CPACK_SKYLOOP_LICENCE_FILE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_SKYLOOP_DOC_DIR "share/doc/${SKYLOOP_PROGRAM_NAME}")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
# Staged through DESTDIR, so that the install runs with the real prefix (the desktop entry names it).
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# JUCE opens its X11 libraries at run time (dlopen), where dpkg-shlibdeps cannot see them: without
# libX11 and libXext no editor opens, the others add cursors, screens and scaling.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6")
# xdg-open opens the guides from the menu; the Standalone opens libjack at run time to offer JACK (with
# ALSA alone without it); the system's sans-serif serves the Standalone's own windows,
# and the Noto and Symbola faces draw the scripts the embedded face lacks (preset names).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libjack-jackd2-0 | libjack-0.125, libxcursor1, libxinerama1, libxrandr2, libxrender1, fonts-dejavu-core, fonts-noto-core, fonts-noto-cjk, fonts-symbola")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jalv, ardour")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/install/CPackProjectConfig.cmake")
file(WRITE "${CPACK_PROJECT_CONFIG_FILE}" "
if(NOT \"${SKYLOOP_INSTALL_SCOPE}\" STREQUAL \"system\")
    message(FATAL_ERROR \"Packages are made from a build of the system scope: configure with -DSKYLOOP_INSTALL_SCOPE=system -DCMAKE_INSTALL_PREFIX=/usr (tools/make-packages.sh does)\")
endif()
")
include(CPack)

# An install into a temporary root, checked against the folders the editor's menu searches.
if(SKYLOOP_BUILD_TESTS AND TARGET SkyloopGuideTool)
    add_test(NAME Install.Layout
             COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check-install.sh" "${CMAKE_BINARY_DIR}"
                     $<TARGET_FILE:SkyloopGuideTool> "${SKYLOOP_INSTALL_SCOPE}")
    set_tests_properties(Install.Layout PROPERTIES LABELS "install" TIMEOUT 300)
endif()
