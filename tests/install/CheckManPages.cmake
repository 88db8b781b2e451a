# The installed man pages render without a warning and fit 80 columns, and pakexport.1
# documents exactly the commands and options that `pakexport --help` lists: an option added to
# the help without the man page, or left in the man page after it went, fails here.
#   cmake -DTREE=<install tree> -DPAKEXPORT=<program> -P CheckManPages.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")
foreach(page pakexport pakviewer)
    set(file ${TREE}/usr/share/man/man1/${page}.1.gz)
    execute_process(COMMAND gzip -dc ${file}
                    COMMAND groff -man -Tascii -ww -z
                    RESULTS_VARIABLE results ERROR_VARIABLE warnings)
    if(NOT results STREQUAL "0;0" OR NOT warnings STREQUAL "")
        string(APPEND failures "${page}.1 does not render cleanly (${results}):\n${warnings}\n")
    endif()
endforeach()

# On a terminal of 80 columns no line of either page is wider: an example is wrapped by hand.
string(REPEAT "[^\n]" 81 wider)
foreach(page pakexport pakviewer)
    execute_process(COMMAND gzip -dc ${TREE}/usr/share/man/man1/${page}.1.gz
                    COMMAND groff -man -Tascii -P-cbou -rLL=80n
                    OUTPUT_VARIABLE shown)
    string(REGEX MATCH "(^|\n)${wider}[^\n]*" line "${shown}")
    if(line)
        string(STRIP "${line}" line)
        string(APPEND failures "a line of ${page}.1 is wider than 80 columns:\n${line}\n")
    endif()
endforeach()

execute_process(COMMAND gzip -dc ${TREE}/usr/share/man/man1/pakexport.1.gz
                OUTPUT_VARIABLE man)
string(REPLACE "\\-" "-" man "${man}")
execute_process(COMMAND ${PAKEXPORT} --help RESULT_VARIABLE result OUTPUT_VARIABLE help)
if(NOT result EQUAL 0 OR help STREQUAL "")
    message(FATAL_ERROR "pakexport --help failed (${result})")
endif()

# Long options, short options (" -j N"), and the commands of the usage lines.
function(options_of text out)
    string(REGEX MATCHALL "--[a-z][a-z0-9-]*" long "${text}")
    # A "[" before the option is left out: CMake lists cannot hold an unmatched bracket, and
    # every option of the usage lines has a line of its own further down anyway.
    string(REGEX MATCHALL "[ |]-[a-zA-Z0-9][] ,|\n]" short "${text}")
    list(TRANSFORM short REPLACE "^.(-.).$" "\\1")
    set(all ${long} ${short})
    list(REMOVE_DUPLICATES all)
    set(${out} ${all} PARENT_SCOPE)
endfunction()

options_of("${help}" helpOptions)
options_of("${man}" manOptions)
string(REGEX MATCHALL "pakexport [a-z][a-z-]*" helpCommands "${help}")
list(REMOVE_DUPLICATES helpCommands)
if(NOT helpOptions OR NOT helpCommands)
    message(FATAL_ERROR "no options or commands found in pakexport --help:\n${help}")
endif()

foreach(option IN LISTS helpOptions)
    if(NOT option IN_LIST manOptions)
        string(APPEND failures "pakexport.1 does not document ${option}\n")
    endif()
endforeach()
foreach(option IN LISTS manOptions)
    if(NOT option IN_LIST helpOptions)
        string(APPEND failures "pakexport.1 documents ${option}, which --help does not list\n")
    endif()
endforeach()
foreach(command IN LISTS helpCommands)
    string(FIND "${man}" ".B ${command}" at)
    if(at EQUAL -1)
        string(APPEND failures "the synopsis of pakexport.1 lacks \"${command}\"\n")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
