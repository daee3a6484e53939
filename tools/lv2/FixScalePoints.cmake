# Run after JUCE's LV2 helper has written dsp.ttl: cmake -DTTL=<path to dsp.ttl> -P FixScalePoints.cmake
#
# JUCE 7.0.5 writes the scale points of a choice parameter as normalised values (0 ... 1) while the
# parameter's lv2:minimum and lv2:maximum are in the parameter's own units (0 ... 14 for a list of
# fifteen), so a host that offers the labels as a menu sets the wrong entry. The i-th point of a
# choice parameter is given the value minimum + i here; switches (range 0 ... 1) are already right.
# Running it twice changes nothing.

if(NOT DEFINED TTL OR NOT EXISTS "${TTL}")
    message(FATAL_ERROR "FixScalePoints: no dsp.ttl at '${TTL}'")
endif()

file(READ "${TTL}" text)

# CMake lists split at ';' and group at '[' ']': hide those before splitting into lines.
string(REPLACE ";" "@SEMICOLON@" text "${text}")
string(REPLACE "[" "@OPEN@" text "${text}")
string(REPLACE "]" "@CLOSE@" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

function(check_point_count name minimum maximum count)
    if(count GREATER 0)
        math(EXPR expected "${maximum} - ${minimum} + 1")
        if(NOT count EQUAL expected)
            message(FATAL_ERROR "FixScalePoints: ${name} has ${count} scale points for the range ${minimum} ... ${maximum}")
        endif()
    endif()
endfunction()

set(result "")
set(name "")
set(minimum "")
set(maximum "")
set(count 0)

foreach(line IN LISTS lines)
    if(line MATCHES "^plug:([A-Za-z0-9_]+)$")
        check_point_count("${name}" "${minimum}" "${maximum}" ${count})
        set(name "${CMAKE_MATCH_1}")
        set(minimum "")
        set(maximum "")
        set(count 0)
    elseif(line MATCHES "lv2:minimum ([-0-9]+)[ \t]")
        set(minimum "${CMAKE_MATCH_1}")
    elseif(line MATCHES "lv2:maximum ([-0-9]+)[ \t]")
        set(maximum "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^(.*rdf:value )[-0-9.e]+( @SEMICOLON@.*)$"
           AND NOT minimum STREQUAL "" AND NOT maximum STREQUAL "" AND NOT (minimum EQUAL 0 AND maximum EQUAL 1))
        math(EXPR value "${minimum} + ${count}")
        set(line "${CMAKE_MATCH_1}${value}${CMAKE_MATCH_2}")
        math(EXPR count "${count} + 1")
    endif()
    list(APPEND result "${line}")
endforeach()
check_point_count("${name}" "${minimum}" "${maximum}" ${count})

string(REPLACE ";" "\n" result "${result}")
string(REPLACE "@SEMICOLON@" ";" result "${result}")
string(REPLACE "@OPEN@" "[" result "${result}")
string(REPLACE "@CLOSE@" "]" result "${result}")
file(WRITE "${TTL}" "${result}")
