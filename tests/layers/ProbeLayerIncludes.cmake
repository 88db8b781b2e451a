# Compiles one-line probes with the include folders that each core layer's own sources compile
# with: the layer itself and the layers below it must be found; a higher layer, the front ends
# (the window's ui/ and pakexport's cli/) and Qt must not be.
#   cmake -DCOMPILER=<c++> -DINCLUDE_DIRS=<folder of the <target>.dirs files> -DWORK_DIR=<dir>
#         -P ProbeLayerIncludes.cmake
cmake_minimum_required(VERSION 3.25)

# <layer target>|<header>|found or missing
set(cases
    "pakcore_util|util/Errors.h|found"
    "pakcore_util|model/PakReader.h|missing"
    "pakcore_util|export/classic/ExportRun.h|missing"
    "pakcore_util|<QtCore/QString>|missing"
    "pakcore_util|ui/Form1.h|missing"
    "pakcore_util|ui/ViewerState.h|missing"
    "pakcore_util|cli/StreamingDisplay.h|missing"
    "pakcore_model|util/RunDisplay.h|found"
    "pakcore_model|model/PakReader.h|found"
    "pakcore_model|export/classic/ExportRun.h|missing"
    "pakcore_model|cli/PakexportCli.h|missing"
    "pakcore_model|ui/Form1.h|missing"
    "pakcore_model|ui/ObjectTable.h|missing"
    "pakcore_model|<QtCore/QString>|missing"
    "pakcore_export|util/OutputFile.h|found"
    "pakcore_export|model/PakLayout.h|found"
    "pakcore_export|export/classic/ExportRun.h|found"
    "pakcore_export|cli/PakexportCli.h|missing"
    "pakcore_export|ui/Form1.h|missing"
    "pakcore_export|ui/ViewerState.h|missing"
    "pakcore_export|cli/StreamingDisplay.h|missing"
    "pakcore_export|<QtCore/QString>|missing"
    "pakcore_export|<QtWidgets/QWidget>|missing"
    "pakcore_render|model/ObjectMesh.h|found"
    "pakcore_render|util/Errors.h|found"
    "pakcore_render|render/SoftwareRenderer.h|found"
    "pakcore_render|export/classic/ExportRun.h|missing"
    "pakcore_render|ui/Form1.h|missing"
    "pakcore_render|cli/StreamingDisplay.h|missing"
    "pakcore_render|<QtGui/QImage>|missing"
    "pakcore_render|pack/PackRun.h|missing"
    "pakcore_export|pack/PackRun.h|missing"
    "pakcore_model|pack/PackRun.h|missing"
    "pakcore_pack|pack/PackRun.h|found"
    "pakcore_pack|model/PakReader.h|found"
    "pakcore_pack|util/OutputFile.h|found"
    "pakcore_pack|export/classic/ExportRun.h|missing"
    "pakcore_pack|render/SoftwareRenderer.h|missing"
    "pakcore_pack|cli/PakexportCli.h|missing"
    "pakcore_pack|ui/Form1.h|missing"
    "pakcore_pack|<QtCore/QString>|missing"
    "pakcore_render|diagnostics/RawReaders.h|missing"
    "pakcore_model|diagnostics/RawReaders.h|missing"
    "pakcore_export|diagnostics/Backup.h|missing"
    "pakcore_diagnostics|diagnostics/DebugDump.h|found"
    "pakcore_diagnostics|model/PakReader.h|found"
    "pakcore_diagnostics|util/RunDisplay.h|found"
    "pakcore_diagnostics|export/classic/ExportRun.h|missing"
    "pakcore_diagnostics|render/SoftwareRenderer.h|missing"
    "pakcore_diagnostics|cli/PakexportCli.h|missing"
    "pakcore_diagnostics|ui/Form1.h|missing"
    "pakcore_diagnostics|<QtCore/QString>|missing"
    # The export's folders: a format reaches what it shares with others, never another format.
    "pakcore_export_common|export/common/RunFrame.h|found"
    "pakcore_export_common|model/PakReader.h|found"
    "pakcore_export_common|export/classic/ExportRun.h|missing"
    "pakcore_export_common|export/mesh/OutputMesh.h|missing"
    "pakcore_export_common|export/ModernExport.h|missing"
    "pakcore_export_common|ui/Form1.h|missing"
    "pakcore_export_common|ui/ViewerState.h|missing"
    "pakcore_export_common|cli/StreamingDisplay.h|missing"
    "pakcore_export_common|<QtCore/QString>|missing"
    "pakcore_export_classic|export/classic/ExportRun.h|found"
    "pakcore_export_classic|export/common/MtlWriter.h|found"
    "pakcore_export_classic|export/mesh/OutputMesh.h|missing"
    "pakcore_export_classic|export/gltf/GltfDocument.h|missing"
    "pakcore_export_classic|export/obj/StandardObjWriter.h|missing"
    "pakcore_export_classic|export/ModernExport.h|missing"
    "pakcore_export_mesh|export/mesh/GroupSource.h|found"
    "pakcore_export_mesh|model/ObjectMesh.h|found"
    "pakcore_export_mesh|export/common/RunOutcome.h|missing"
    "pakcore_export_mesh|export/classic/ExportRun.h|missing"
    "pakcore_export_mesh|export/gltf/GltfDocument.h|missing"
    "pakcore_export_mesh|export/obj/StandardObjWriter.h|missing"
    "pakcore_export_gltf|export/gltf/GltfDocument.h|found"
    "pakcore_export_gltf|export/mesh/OutputMesh.h|found"
    "pakcore_export_gltf|export/obj/StandardObjWriter.h|missing"
    "pakcore_export_gltf|export/classic/ExportRun.h|missing"
    "pakcore_export_gltf|export/ModernExport.h|missing"
    "pakcore_export_obj|export/obj/StandardObjWriter.h|found"
    "pakcore_export_obj|export/common/MtlWriter.h|found"
    "pakcore_export_obj|export/gltf/GltfDocument.h|missing"
    "pakcore_export_obj|export/classic/ExportRun.h|missing"
    "pakcore_export_obj|export/ModernExport.h|missing"
    "pakcore_export|export/ModernExport.h|found"
    "pakcore_export|export/gltf/GltfExport.h|found"
    "pakcore_export|export/classic/ExportRun.h|found"
    "pakcore_render|export/mesh/OutputMesh.h|missing"
    "pakcore_pack|export/gltf/GltfDocument.h|missing"
    # Each pair of a function and its inverse lies where the export and the packer both see it.
    "pakcore_export_mesh|util/PngCoding.h|found"
    "pakcore_export_mesh|util/Latin1.h|found"
    "pakcore_export_mesh|model/OutputFrame.h|found"
    "pakcore_pack|util/PngCoding.h|found"
    "pakcore_pack|util/Latin1.h|found"
    "pakcore_pack|model/OutputFrame.h|found"
    "pakcore_pack|model/TextureImage.h|found"
    "pakcore_pack|export/mesh/OutputNames.h|missing"
    # The catalogue sits on the export and the renderer; nothing of the core reaches it.
    "pakcore_catalog|catalog/CatalogRun.h|found"
    "pakcore_catalog|export/gltf/GltfExport.h|found"
    "pakcore_catalog|render/SmoothRender.h|found"
    "pakcore_catalog|model/PakReader.h|found"
    "pakcore_catalog|util/OutputFile.h|found"
    "pakcore_catalog|pack/PackRun.h|missing"
    "pakcore_catalog|cli/PakexportCli.h|missing"
    "pakcore_catalog|ui/Form1.h|missing"
    "pakcore_catalog|<QtCore/QString>|missing"
    "pakcore_export|catalog/CatalogRun.h|missing"
    "pakcore_render|catalog/CatalogRun.h|missing"
    "pakcore_model|catalog/CatalogRun.h|missing")

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(failures "")
set(index 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 layer)
    list(GET fields 1 header)
    list(GET fields 2 expected)

    file(READ ${INCLUDE_DIRS}/${layer}.dirs dirs)
    set(flags "")
    foreach(dir IN LISTS dirs)
        list(APPEND flags "-I${dir}")
    endforeach()
    if(header MATCHES "^<")
        set(line "#include ${header}")
    else()
        set(line "#include \"${header}\"")
    endif()
    math(EXPR index "${index} + 1")
    set(probe ${WORK_DIR}/probe${index}.cpp)
    file(WRITE ${probe} "${line}\n")
    execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${probe}
                    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE errors)

    string(REGEX REPLACE "^<(.*)>$" "\\1" bare "${header}")
    if(expected STREQUAL "found" AND NOT result EQUAL 0)
        string(APPEND failures "${layer} cannot include ${header}:\n${errors}\n")
    elseif(expected STREQUAL "missing")
        if(result EQUAL 0)
            string(APPEND failures "${layer} can include ${header}, which it must not use\n")
        elseif(NOT errors MATCHES "${bare}: No such file")
            string(APPEND failures "${layer} probe of ${header} failed for another reason:\n${errors}\n")
        endif()
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
