# Runs the desktop's own validators on the installed menu entry, metainfo and package type.
#   cmake -DTREE=<install tree> -DAPP_ID= -DWHAT=desktop|metainfo|mime -DWORK_DIR=
#         -P ValidateDesktopFiles.cmake
cmake_minimum_required(VERSION 3.25)

set(share ${TREE}/usr/share)
if(WHAT STREQUAL "desktop")
    # Hints count too: the entry is meant to pass without any remark.
    execute_process(COMMAND desktop-file-validate ${share}/applications/${APP_ID}.desktop
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "")
        message(FATAL_ERROR "desktop-file-validate (${result}):\n${output}")
    endif()
elseif(WHAT STREQUAL "metainfo")
    execute_process(COMMAND appstreamcli validate --no-net --explain
                            ${share}/metainfo/${APP_ID}.metainfo.xml
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "appstreamcli validate (${result}):\n${output}")
    endif()
    # The metainfo together with the menu entry and icons it refers to.
    execute_process(COMMAND appstreamcli validate-tree --no-net --explain ${TREE}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "appstreamcli validate-tree (${result}):\n${output}")
    endif()
elseif(WHAT STREQUAL "mime")
    # The database a desktop builds from the installed type: it must take it without a warning
    # and know *.pak and the type's magic.
    set(database ${WORK_DIR}/mime)
    file(REMOVE_RECURSE ${WORK_DIR})
    file(COPY ${share}/mime/packages DESTINATION ${database})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK_DIR}
                            update-mime-database ${database}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "")
        message(FATAL_ERROR "update-mime-database (${result}):\n${output}")
    endif()
    file(READ ${database}/globs2 globs)
    file(READ ${database}/magic magic HEX)
    string(HEX "application/x-zarnith-pak" typeHex)
    if(NOT globs MATCHES "application/x-zarnith-pak:\\*\\.pak" OR NOT magic MATCHES "${typeHex}")
        message(FATAL_ERROR "the database lacks the type's glob or magic:\n${globs}")
    endif()
    # The menu entry opens what the type names.
    file(READ ${share}/applications/${APP_ID}.desktop entry)
    if(NOT entry MATCHES "\nMimeType=application/x-zarnith-pak;")
        message(FATAL_ERROR "the menu entry does not open application/x-zarnith-pak")
    endif()
else()
    message(FATAL_ERROR "WHAT must be desktop, metainfo or mime")
endif()
