# The one-definition check works: SameA.cpp and SameB.cpp, which define one struct two ways,
# built into one program with the check's flags, fail to link, and for that reason.
#   cmake -DCOMPILER=<c++> "-DFLAGS=<the check's flags>" -DSOURCE_DIR=<tests/names>
#         -DWORK_DIR=<folder> -P CheckDuplicateFailsToLink.cmake
cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${COMPILER} ${FLAGS} ${SOURCE_DIR}/SameA.cpp ${SOURCE_DIR}/SameB.cpp
                        -o ${WORK_DIR}/same
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "two definitions of pak::Same linked into one program with ${FLAGS}")
endif()
if(NOT output MATCHES "struct Same.* violates the C\\+\\+ One Definition Rule")
    message(FATAL_ERROR "the link failed, but not on the two definitions of pak::Same:\n${output}")
endif()
