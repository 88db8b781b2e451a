# The core's layer targets link no Qt, directly or through each other, and pakexport (the core
# and the command line only) needs no Qt library at run time.
#   cmake -DLINKS_DIR=<folder of the <target>.links files> -DLAYERS=<targets> -DPAKEXPORT=<file>
#         -DREADELF=<readelf> -P CheckCoreLinksNoQt.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")
foreach(layer IN LISTS LAYERS)
    file(READ ${LINKS_DIR}/${layer}.links links)
    foreach(link IN LISTS links)
        if(link MATCHES "[Qq]t[0-9]*::|[Qq]t[0-9]*[A-Z]")
            string(APPEND failures "${layer} links ${link}\n")
        endif()
    endforeach()
endforeach()

execute_process(COMMAND ${READELF} -d ${PAKEXPORT} RESULT_VARIABLE result OUTPUT_VARIABLE dynamic)
if(NOT result EQUAL 0 OR NOT dynamic MATCHES "NEEDED.*libstdc\\+\\+")
    string(APPEND failures "cannot read the libraries ${PAKEXPORT} needs:\n${dynamic}\n")
endif()
string(REGEX MATCHALL "\\[libQt[^]]*\\]" qtLibraries "${dynamic}")
if(qtLibraries)
    string(APPEND failures "${PAKEXPORT} needs ${qtLibraries}\n")
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
