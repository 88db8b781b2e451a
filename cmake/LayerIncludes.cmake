# Each layer of the program reaches headers through an include root of its own in the build
# tree. The root holds a link to the layer's own source folder and nothing else; a layer sees
# the layers below it only through the roots of the targets it links. So a quoted
# "model/..." include from util/, or "export/..." from model/, finds no file and fails to build,
# where one include root for the whole source tree would let it through.
function(pak_layer_include_root target folder)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    # A nested folder ("export/classic") keeps its path below the root.
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# Writes the include folders that `target`'s own sources compile with (its own and those its
# links bring) to layers/<target>.dirs and what it links to layers/<target>.links, for the tests
# that check what each layer can reach.
function(pak_record_layer_usage target)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers/${target}.dirs
         CONTENT "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers/${target}.links
         CONTENT "$<TARGET_PROPERTY:${target},LINK_LIBRARIES>;$<TARGET_PROPERTY:${target},INTERFACE_LINK_LIBRARIES>")
endfunction()
