# Renders the user guide (cmake -P; arguments from tools/guide/CMakeLists.txt): fills the generated
# parts into the HTML source next to the pictures, then lets WeasyPrint lay out the two editions, the
# same document with the print or the dark stylesheet, each under its own title
# (render-edition.py).

foreach(var IN ITEMS PYTHON SOURCE_DIR FONT_DIR MATERIAL_DIR VERSION PRINT_PDF DARK_PDF)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "RenderGuide.cmake needs -D${var}=...")
    endif()
endforeach()

cmake_policy(SET CMP0053 NEW)
set(at "@") # placeholders are written @NAME@ in the source; spelt out here so CMake leaves them alone

file(READ "${SOURCE_DIR}/guide.html" html)
file(READ "${MATERIAL_DIR}/parameter-rows.html" parameter_rows)
if(NOT parameter_rows MATCHES "<tr")
    message(FATAL_ERROR "guide.html: the generated parameter reference (parameter-rows.html) is empty")
endif()
string(REPLACE "<!-- ${at}PARAMETER_ROWS${at} -->" "${parameter_rows}" html "${html}")
# The CPU table: the current measurements of docs/performance.md, its
# "| block | peers | LV2 defaults | LV2 busy | VST3 defaults | VST3 busy |" table row by row (ours only:
# the peers' column and the bracketed ratios stay in the developers' notes), and the rate they were
# measured at ("All figures: 48 kHz ..."). A table that comes out empty fails the build, as does
# every other generated part below: the guide must never show an empty table.
if(NOT DEFINED PERFORMANCE_DOC OR NOT EXISTS "${PERFORMANCE_DOC}")
    message(FATAL_ERROR "RenderGuide.cmake: the CPU table's source, docs/performance.md, was not found (${PERFORMANCE_DOC})")
endif()
file(STRINGS "${PERFORMANCE_DOC}" doc_lines ENCODING UTF-8)
set(in_table FALSE)
set(cpu_rows "")
set(cpu_rate "")
foreach(line IN LISTS doc_lines)
    if(line MATCHES "^All figures: ([0-9.]+ kHz)")
        set(cpu_rate "${CMAKE_MATCH_1}")
    endif()
    if(line MATCHES "^\\| block \\| peers \\| LV2 defaults \\| LV2 busy \\| VST3 defaults \\| VST3 busy \\|$")
        set(in_table TRUE)
    elseif(in_table AND line MATCHES "^\\|[-:|]+$")
    elseif(in_table AND line MATCHES "^\\| ([^|]+) \\| [^|]+ \\| ([^|]+) \\| ([^|]+) \\| ([^|]+) \\| ([^|]+) \\|$")
        string(CONCAT cells "<tr><td>${CMAKE_MATCH_1}</td><td>${CMAKE_MATCH_2}</td><td>${CMAKE_MATCH_3}</td>"
                           "<td>${CMAKE_MATCH_4}</td><td>${CMAKE_MATCH_5}</td></tr>\n")
        string(REGEX REPLACE " \\([0-9.]+\\)" "" cells "${cells}")
        string(APPEND cpu_rows "${cells}")
    else()
        set(in_table FALSE)
    endif()
endforeach()
if(cpu_rows STREQUAL "")
    message(FATAL_ERROR "guide.html: the CPU table is empty: ${PERFORMANCE_DOC} has no "
                        "\"| block | peers | LV2 defaults | LV2 busy | VST3 defaults | VST3 busy |\" table with rows")
endif()
if(cpu_rate STREQUAL "")
    message(FATAL_ERROR "guide.html: ${PERFORMANCE_DOC} does not say the rate of its figures (\"All figures: <rate> kHz\")")
endif()
string(REPLACE "<!-- ${at}CPU_ROWS${at} -->" "${cpu_rows}" html "${html}")
string(REPLACE "${at}CPU_RATE${at}" "${cpu_rate}" html "${html}")

# Each generated part, with what every one of its entries starts with.
foreach(part IN ITEMS "SCALE_TABLE:scale-table.html:<tr" "Q_OCTAVE_ROWS:q-octave-rows.html:<tr"
                      "RECIPES:recipes.html:<h3" "CALLOUTS_EQ_PAGE:callouts-eq-page.html:<li"
                      "CALLOUTS_DRIVE_PAGE:callouts-drive-page.html:<li"
                      "CALLOUTS_PRESET_BROWSER:callouts-preset-browser.html:<li")
    string(REPLACE ":" ";" part "${part}")
    list(GET part 0 placeholder)
    list(GET part 1 file)
    list(GET part 2 entry)
    file(READ "${MATERIAL_DIR}/${file}" content)
    string(FIND "${content}" "${entry}" first_entry)
    if(first_entry EQUAL -1)
        message(FATAL_ERROR "guide.html: the generated ${file} for ${at}${placeholder}${at} is empty")
    endif()
    string(REPLACE "<!-- ${at}${placeholder}${at} -->" "${content}" html "${html}")
endforeach()
string(REPLACE "${at}VERSION${at}" "${VERSION}" html "${html}")
# Every number of the prose, from the product's code (SkyloopGuideTool's facts.tsv: NAME<TAB>text).
file(STRINGS "${MATERIAL_DIR}/facts.tsv" fact_lines ENCODING UTF-8)
foreach(line IN LISTS fact_lines)
    string(FIND "${line}" "\t" tab)
    if(tab LESS 1)
        continue()
    endif()
    string(SUBSTRING "${line}" 0 ${tab} name)
    math(EXPR value_start "${tab} + 1")
    string(SUBSTRING "${line}" ${value_start} -1 value)
    string(REPLACE "${at}${name}${at}" "${value}" html "${html}")
endforeach()
if(html MATCHES "${at}[A-Z_]+${at}")
    message(FATAL_ERROR "guide.html: unfilled placeholder ${CMAKE_MATCH_0}")
endif()
file(WRITE "${MATERIAL_DIR}/guide.html" "${html}")

file(GLOB stylesheets "${SOURCE_DIR}/*.css")
file(COPY ${stylesheets} DESTINATION "${MATERIAL_DIR}")
file(GLOB fonts "${FONT_DIR}/*.ttf")
file(COPY ${fonts} DESTINATION "${MATERIAL_DIR}/fonts")

get_filename_component(out_dir "${PRINT_PDF}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")

foreach(edition IN ITEMS print dark)
    if(edition STREQUAL "print")
        set(pdf "${PRINT_PDF}")
        set(title "T226 Skyloop User Guide")
    else()
        set(pdf "${DARK_PDF}")
        set(title "T226 Skyloop User Guide (dark edition)")
    endif()

    execute_process(
        COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/render-edition.py" "${MATERIAL_DIR}/guide.html"
                "${MATERIAL_DIR}/${edition}.css" "${pdf}.part" "${title}"
        WORKING_DIRECTORY "${MATERIAL_DIR}"
        RESULT_VARIABLE result)

    if(NOT result EQUAL 0)
        file(REMOVE "${pdf}.part")
        message(FATAL_ERROR "WeasyPrint could not render the ${edition} edition (${result})")
    endif()

    file(RENAME "${pdf}.part" "${pdf}")
endforeach()
