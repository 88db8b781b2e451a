# Looks through the sources of the core for the names of the window's types, operations and
# controls. The core reports through util/RunDisplay.h alone; the pointer, the options, Go,
# message boxes and the object list's cells belong to ui/, which decides them from what the
# core returns. An include of a ui/ or cli/ header is refused by the include probes; this
# catches a name written into the core by hand (a forward declaration, a display operation).
#   cmake -DSOURCE_DIR=<top of the sources> -P CheckCoreNamesNoWindow.cmake
cmake_minimum_required(VERSION 3.25)

set(core_folders model export render util pack catalog)
set(window_names
    # types of the window and of its memory
    Form1 ViewerDisplay ViewerState SilentDisplay ObjectTable ObjectRow ObjectColumn
    # operations that only a window has
    setBusyPointer setGoVisible setGoEnabled focusGo setLodOptionEnabled isLodOptionEnabled
    selectLodOption isLodOptionSelected showMessage repaintWindow repaintPane objectTableChanged
    pumpEvents getPAKinfo setLODoptions
    # the window's controls
    cmdGo Option1 ListView1 lblStatus StatusBar1 ProgressBar1 ProgressBar2 Text1 Text2 Text3
    SSTab1 Check1 frmSplash)

# A name as a word of its own: ObjectTableLoader or readObjectRow is no window name.
list(JOIN window_names "|" alternatives)
set(word "(^|[^A-Za-z0-9_])(${alternatives})([^A-Za-z0-9_]|$)")

set(failures "")
foreach(folder IN LISTS core_folders)
    file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp
                               ${SOURCE_DIR}/${folder}/*.h.in)
    foreach(source IN LISTS sources)
        file(READ ${source} text)
        if(NOT text MATCHES "${word}")
            continue()
        endif()
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        file(STRINGS ${source} lines)
        set(lineNo 0)
        foreach(line IN LISTS lines)
            math(EXPR lineNo "${lineNo} + 1")
            if(line MATCHES "${word}")
                string(APPEND failures "${shown}:${lineNo} names the window's ${CMAKE_MATCH_2}\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
