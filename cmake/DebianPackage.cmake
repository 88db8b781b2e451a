# `cpack -G DEB` in the build folder makes pakviewer_<version>_<arch>.deb of what the install
# puts in place.
set(CPACK_PACKAGE_NAME pakviewer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Morvek")
set(CPACK_PACKAGE_CONTACT "Morvek <pakviewer@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "viewer and exporter for the ship models of Zarnith: The Velmar")
# Lines of at most 79 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "PAK Viewer opens the 3D model packages (.pak) of the space game Zarnith:
The Velmar, shows their header, lists the objects of each level of detail
and exports a chosen level of detail to Wavefront OBJ and MTL files, with
every texture as a PCX image.
The package holds the viewer window (pakviewer), with a menu entry that
opens .pak files, and the command-line exporter pakexport for many packages
at once.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY pakviewer)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PAK_HOMEPAGE_URL})
# dpkg-shlibdeps names the libraries the programs link; Qt's platform plugins are loaded at run
# time, so the viewer cannot show a window without the package that holds them. The
# catalogue copies three.js from where libjs-three installs it (PAK_THREE_JS_DIR).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libjs-three")
# The Blender add-on (File > Import and Export > PAK package) needs Blender to be of use.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "blender")

include(CPack)
