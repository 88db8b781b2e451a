# Installs the build into a temporary DESTDIR with the prefix /usr and checks the tree: exactly
# the expected files, icons of the size their folder names, and programs that run from there.
#   cmake -DBUILD_DIR= -DTREE= -DVERSION= -DAPP_ID= -DICON_SIZES= -DWITH_VIEWER=ON|OFF
#         -P CheckInstallTree.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${TREE})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${TREE}
            ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the install failed:\n${output}")
endif()

set(expected
    usr/bin/pakexport
    usr/share/doc/pakviewer/changelog.gz
    usr/share/doc/pakviewer/copyright
    usr/share/man/man1/pakexport.1.gz
    usr/share/thumbnailers/pakviewer.thumbnailer
    usr/share/blender/scripts/addons/pak_package)
foreach(module __init__ export_package gltf_shim import_package pakexport_run preferences)
    list(APPEND expected usr/share/pakviewer/blender/pak_package/${module}.py)
endforeach()
if(WITH_VIEWER)
    list(APPEND expected
        usr/bin/pakviewer
        usr/share/applications/${APP_ID}.desktop
        usr/share/man/man1/pakviewer.1.gz
        usr/share/metainfo/${APP_ID}.metainfo.xml
        usr/share/mime/packages/${APP_ID}.xml)
    foreach(size IN LISTS ICON_SIZES)
        list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
    endforeach()
endif()
list(SORT expected)
file(GLOB_RECURSE installed RELATIVE ${TREE} ${TREE}/*)
list(SORT installed)

set(failures "")
if(NOT installed STREQUAL expected)
    set(missing ${expected})
    list(REMOVE_ITEM missing ${installed})
    set(extra ${installed})
    list(REMOVE_ITEM extra ${expected})
    string(APPEND failures "installed tree differs; missing: ${missing}; not expected: ${extra}\n")
endif()

# A PNG's width and height are the big-endian 32-bit numbers at offsets 16 and 20.
if(WITH_VIEWER)
    foreach(size IN LISTS ICON_SIZES)
        set(icon ${TREE}/usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
        if(NOT EXISTS ${icon})
            continue()
        endif()
        file(READ ${icon} signature HEX LIMIT 8)
        file(READ ${icon} dimensions HEX OFFSET 16 LIMIT 8)
        string(SUBSTRING "${dimensions}" 0 8 width)
        string(SUBSTRING "${dimensions}" 8 8 height)
        math(EXPR width "0x${width}")
        math(EXPR height "0x${height}")
        if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size
           OR NOT height EQUAL size)
            string(APPEND failures "${icon} is not a ${size} x ${size} PNG (${width} x ${height})\n")
        endif()
    endforeach()
endif()

# Blender finds system add-ons in /usr/share/blender/scripts/addons: the link there leads to the
# installed add-on.
if(NOT EXISTS ${TREE}/usr/share/blender/scripts/addons/pak_package/__init__.py)
    string(APPEND failures "the Blender add-on's link does not lead to the add-on\n")
endif()

execute_process(COMMAND ${TREE}/usr/bin/pakexport --version
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "pakexport ${VERSION}\n")
    string(APPEND failures "the installed pakexport --version gave ${result}: ${output}\n")
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
