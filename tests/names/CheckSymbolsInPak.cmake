# Every name that the project's static libraries define for the linker is the project's own in
# namespace pak, or the compiler's, the standard library's or a third-party library's (template
# code made for the project's types, Qt's generated code). A name of the project's own outside
# pak could meet a library's or another file's name of the same spelling in one program.
#   cmake -DNM=<nm> "-DLIBRARIES=<archives>" -P CheckSymbolsInPak.cmake
cmake_minimum_required(VERSION 3.25)

# Names that are not the project's own, by their first component.
set(foreign_namespaces std __gnu_cxx __cxxabiv1 nlohmann tinygltf QtPrivate QtMetaTypePrivate
                       QtMetaContainerPrivate QtGlobalStatic Qt)
# Qt's classes and functions (QList, qRegisterNormalizedMetaType, qt_version_tag_use), the entry
# points, and the compiler's own names (DW.ref.__gxx_personality_v0, __odr_asan_gen_...).
set(foreign_pattern "^(Q[A-Z][A-Za-z0-9_]*|q[A-Z][A-Za-z0-9_]*|qt_[a-z_]+|main|LLVMFuzzer[A-Za-z]+|DW\\.ref\\..*|__.*)$")

set(failures "")
foreach(library IN LISTS LIBRARIES)
    execute_process(COMMAND ${NM} -C --defined-only --extern-only ${library}
                    RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        string(APPEND failures "${NM} cannot read ${library}: ${errors}\n")
        continue()
    endif()
    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
        # "<address> <type> <name>"; member names and empty lines of the archive are skipped.
        if(NOT line MATCHES "^[0-9a-f]* *[A-Za-z] (.*)$")
            continue()
        endif()
        set(symbol "${CMAKE_MATCH_1}")
        set(name "${symbol}")
        # What the compiler makes for a name: its tables, guards and thunks.
        string(REGEX REPLACE "^((typeinfo name|typeinfo|vtable|VTT|construction vtable|guard variable|TLS init function|TLS wrapper function|reference temporary #[0-9]+|transaction clone) for |(non-virtual |virtual |covariant return )thunk to )+" "" name "${name}")
        # Template arguments, innermost first, then the parameters: what is left ends with the
        # qualified name, after the return type of a function template.
        set(previous "")
        while(NOT name STREQUAL previous)
            set(previous "${name}")
            string(REGEX REPLACE "<[^<>]*>" "" name "${name}")
        endwhile()
        # A return type spelled as decltype(...) comes before the name; its parentheses are not
        # the parameters.
        string(REGEX REPLACE "^decltype *\\((\\([^()]*\\)|[^()])*\\) +" "" name "${name}")
        string(REGEX REPLACE " *\\(.*$" "" name "${name}")
        string(REGEX REPLACE "^.* " "" name "${name}")
        string(REGEX REPLACE "::.*$" "" first "${name}")
        if(first STREQUAL "pak" OR first IN_LIST foreign_namespaces OR first MATCHES "${foreign_pattern}")
            continue()
        endif()
        get_filename_component(archive ${library} NAME)
        string(APPEND failures "${archive}: ${symbol}\n")
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "names of the project's own outside namespace pak:\n${failures}")
endif()
