# Builds the Debian package with CPack and checks its control fields and contents. The package
# is never installed.
#   cmake -DCPACK= -DBUILD_DIR= -DWORK_DIR= -DVERSION= -P CheckDebianPackage.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB packages ${WORK_DIR}/*.deb)
list(LENGTH packages count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack -G DEB failed (${result}, ${count} packages):\n${output}")
endif()

function(field name out)
    execute_process(COMMAND dpkg-deb -f ${packages} ${name} OUTPUT_VARIABLE value
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(failures "")
field(Package package)
field(Version version)
field(Depends depends)
field(Description description)
field(Suggests suggests)
if(NOT package STREQUAL "pakviewer" OR NOT version STREQUAL VERSION)
    string(APPEND failures "package ${package} ${version}, expected pakviewer ${VERSION}\n")
endif()
# From dpkg-shlibdeps (with versions), and the platform plugins it cannot see.
foreach(dependency libc6 libstdc\\+\\+6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins
                   libjs-three libssl3)
    if(NOT depends MATCHES "(^|, )${dependency}( \\(>= [^)]+\\))?(,|$)")
        string(APPEND failures "Depends lacks ${dependency}: ${depends}\n")
    endif()
endforeach()
if(NOT depends MATCHES "libqt6widgets6 \\(>= ")
    string(APPEND failures "Depends has no versions from dpkg-shlibdeps: ${depends}\n")
endif()
# The Blender add-on is of use only with Blender.
if(NOT suggests MATCHES "(^|, )blender(,|$)")
    string(APPEND failures "Suggests lacks blender: ${suggests}\n")
endif()
string(REGEX MATCHALL "\n " descriptionLines "${description}")
list(LENGTH descriptionLines descriptionLineCount)
if(descriptionLineCount LESS 3)
    string(APPEND failures "the description is not a real one:\n${description}\n")
endif()
# Debian's tools show the description on 80-column terminals.
string(REPLACE "\n" ";" lines "${description}")
foreach(line IN LISTS lines)
    string(LENGTH "${line}" length)
    if(length GREATER 80)
        string(APPEND failures "a description line is longer than 80 characters: ${line}\n")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb -c ${packages} OUTPUT_VARIABLE contents)
foreach(file ./usr/bin/pakviewer ./usr/bin/pakexport ./usr/share/doc/pakviewer/copyright
             ./usr/share/man/man1/pakexport.1.gz ./usr/share/applications/
             ./usr/share/pakviewer/blender/pak_package/__init__.py
             "./usr/share/blender/scripts/addons/pak_package -> ")
    string(FIND "${contents}" " ${file}" at)
    if(at EQUAL -1)
        string(APPEND failures "the package lacks ${file}\n")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
