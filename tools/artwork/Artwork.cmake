# Artwork and font, included by the top-level CMakeLists.txt (the plug-in needs them whether or not the
# tests are built). The generator draws every image of resources/ImageInventory.cpp into PNG files in the
# build tree; juce_add_binary_data embeds those files and the font faces into SkyloopArtwork, which the
# shared code links. The generator links only JUCE's graphics modules, never the shared code, so it can
# be built first.

set(SKYLOOP_ARTWORK_DIR "${CMAKE_BINARY_DIR}/artwork")
set(SKYLOOP_ARTWORK_INVENTORY "${CMAKE_CURRENT_SOURCE_DIR}/resources/ImageInventory.cpp")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${SKYLOOP_ARTWORK_INVENTORY}")

# The embedded typeface: Skyloop Sans, our cut-down of Noto Sans (SIL Open Font License 1.1), committed in
# resources/fonts/ and made by tools/fonts/make-fonts.py. Its four faces are copied under fixed names so
# that the resource names do not depend on the font's file names.
set(SKYLOOP_FONT_DIR "${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts")
set(SKYLOOP_FONT_FILES)
foreach(face IN ITEMS Regular Bold Italic BoldItalic)
    configure_file("${SKYLOOP_FONT_DIR}/SkyloopSans-${face}.ttf" "${SKYLOOP_ARTWORK_DIR}/fonts/EmbeddedFont_${face}.ttf" COPYONLY)
    list(APPEND SKYLOOP_FONT_FILES "${SKYLOOP_ARTWORK_DIR}/fonts/EmbeddedFont_${face}.ttf")
endforeach()

file(MAKE_DIRECTORY "${SKYLOOP_ARTWORK_DIR}/images")

# The image names, read from the inventory's rows.
file(STRINGS "${SKYLOOP_ARTWORK_INVENTORY}" inventory_rows REGEX "ImageSpec { \"[A-Za-z0-9_]+\"")
set(SKYLOOP_ARTWORK_PNGS)
foreach(row IN LISTS inventory_rows)
    string(REGEX MATCH "ImageSpec { \"([A-Za-z0-9_]+)\"" unused "${row}")
    set(png "${SKYLOOP_ARTWORK_DIR}/images/${CMAKE_MATCH_1}.png")
    # juce_add_binary_data wants its files to exist when the build is configured; the generator
    # overwrites these placeholders before anything reads them.
    if(NOT EXISTS "${png}")
        file(TOUCH "${png}")
    endif()
    list(APPEND SKYLOOP_ARTWORK_PNGS "${png}")
endforeach()

file(GLOB SKYLOOP_ARTWORK_GENERATOR_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/tools/artwork/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tools/artwork/*.h")

juce_add_console_app(SkyloopArtworkGenerator PRODUCT_NAME "SkyloopArtworkGenerator")
target_sources(SkyloopArtworkGenerator PRIVATE
    ${SKYLOOP_ARTWORK_GENERATOR_SOURCES}
    "${SKYLOOP_ARTWORK_INVENTORY}"
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/ImageInventory.h"
    "${CMAKE_CURRENT_SOURCE_DIR}/controls/LayoutTables.h")
target_include_directories(SkyloopArtworkGenerator PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
target_include_directories(SkyloopArtworkGenerator SYSTEM PRIVATE ${SKYLOOP_JUCE_INCLUDE_DIRS})
target_compile_definitions(SkyloopArtworkGenerator PRIVATE ${SKYLOOP_JUCE_DEFINITIONS})
target_compile_options(SkyloopArtworkGenerator PRIVATE -Wno-dangling-pointer)
set_source_files_properties(${SKYLOOP_ARTWORK_GENERATOR_SOURCES} "${SKYLOOP_ARTWORK_INVENTORY}"
                            PROPERTIES COMPILE_OPTIONS "${SKYLOOP_WARNING_FLAGS}")
target_link_libraries(SkyloopArtworkGenerator PRIVATE
    juce::juce_graphics
    juce::juce_recommended_config_flags)

add_custom_command(OUTPUT ${SKYLOOP_ARTWORK_PNGS}
    COMMAND SkyloopArtworkGenerator --fonts "${SKYLOOP_ARTWORK_DIR}/fonts" --out "${SKYLOOP_ARTWORK_DIR}/images"
    DEPENDS SkyloopArtworkGenerator ${SKYLOOP_FONT_FILES}
    COMMENT "Drawing the artwork"
    VERBATIM)

juce_add_binary_data(SkyloopArtwork
    NAMESPACE SkyloopBinaryData
    HEADER_NAME SkyloopBinaryData.h
    SOURCES ${SKYLOOP_ARTWORK_PNGS} ${SKYLOOP_FONT_FILES})

# The binary-data step depends only on its list of inputs; make it follow the drawn images too.
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_SkyloopArtwork/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${SKYLOOP_ARTWORK_PNGS} ${SKYLOOP_FONT_FILES})

# Review: `cmake --build build --target SkyloopArtworkContactSheet` writes every image, an overview sheet
# and the composed editor into build/artwork/contact-sheet.
add_custom_target(SkyloopArtworkContactSheet
    COMMAND SkyloopArtworkGenerator --fonts "${SKYLOOP_ARTWORK_DIR}/fonts" --contact-sheet "${SKYLOOP_ARTWORK_DIR}/contact-sheet"
    DEPENDS SkyloopArtworkGenerator
    VERBATIM)
