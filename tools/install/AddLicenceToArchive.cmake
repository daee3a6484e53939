# CPack runs this after staging the files of each package (CPACK_PRE_BUILD_SCRIPTS, set in
# Install.cmake): the .tar.gz for other systems gets the licence's full text beside its copyright
# file, since those systems may keep no copy of the GPL of their own. The .deb keeps to Debian's rule
# and names /usr/share/common-licenses/GPL-3 instead.
if(NOT CPACK_GENERATOR STREQUAL "TGZ")
    return()
endif()

foreach(var IN ITEMS CPACK_TEMPORARY_INSTALL_DIRECTORY CPACK_PACKAGING_INSTALL_PREFIX CPACK_SKYLOOP_LICENCE_FILE
                     CPACK_SKYLOOP_DOC_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "AddLicenceToArchive.cmake: ${var} is not set")
    endif()
endforeach()

set(doc_dir "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_SKYLOOP_DOC_DIR}")
if(NOT EXISTS "${doc_dir}/copyright")
    message(FATAL_ERROR "AddLicenceToArchive.cmake: no copyright file staged in ${doc_dir}")
endif()
file(COPY "${CPACK_SKYLOOP_LICENCE_FILE}" DESTINATION "${doc_dir}")
