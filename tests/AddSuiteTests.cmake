# Run by ctest whenever it reads the tests folder (a TEST_INCLUDE_FILES script, see CMakeLists.txt):
# asks the built test program for its test suites and adds one ctest entry per suite and variant,
# so ctest's summary names a failing suite. Each suite runs in its own process:
#   SkyloopTests.<Suite>           without a display (as CI machines are);
#   SkyloopTests.Display.<Suite>   on a private virtual X display (xvfb-run), where xvfb-run exists.
# Set by the generated include file: SKYLOOP_TEST_PROGRAM, SKYLOOP_XVFB_RUN, SKYLOOP_CMAKE.

if(NOT EXISTS "${SKYLOOP_TEST_PROGRAM}")
    # Not built yet: one entry that fails and says so, rather than no tests at all.
    add_test(SkyloopTests.NotBuilt "${SKYLOOP_TEST_PROGRAM}")
    return()
endif()

execute_process(COMMAND "${SKYLOOP_CMAKE}" -E env --unset=DISPLAY "${SKYLOOP_TEST_PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE listed
                TIMEOUT 60)
if(NOT listed EQUAL 0)
    add_test(SkyloopTests.ListingFailed "${SKYLOOP_TEST_PROGRAM}" --gtest_list_tests)
    return()
endif()

# The listing names a suite on a line of its own, ending in '.' (a typed suite adds a comment after
# it); its tests follow, indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([^ #]+)\\.")
        continue()
    endif()
    set(suite "${CMAKE_MATCH_1}")

    add_test("SkyloopTests.${suite}" "${SKYLOOP_TEST_PROGRAM}" "--gtest_filter=${suite}.*" --gtest_brief=1)
    set_tests_properties("SkyloopTests.${suite}" PROPERTIES
        LABELS "unit" TIMEOUT 600 ENVIRONMENT_MODIFICATION "DISPLAY=unset:")

    if(SKYLOOP_XVFB_RUN)
        add_test("SkyloopTests.Display.${suite}" "${SKYLOOP_XVFB_RUN}" -a -s "-screen 0 1920x1080x24"
                 "${SKYLOOP_TEST_PROGRAM}" "--gtest_filter=${suite}.*" --gtest_brief=1)
        # xvfb-run -a picks its display number racily: display entries never run side by side.
        set_tests_properties("SkyloopTests.Display.${suite}" PROPERTIES LABELS "unit;display" TIMEOUT 600 RESOURCE_LOCK xvfb)
    endif()
endforeach()
