# The Debian package (cpack -G DEB in the build folder). The libraries the program and its
# modules link are found by dpkg-shlibdeps; what it opens by name at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrelvista95)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kestrelvista 95 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multimedia file manager")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrelvista 95 browses the drives, folders and files of the computer by media type,\n\
describes pictures, sounds, MIDI sequences, movies and animations in detail and shows or\n\
plays them, and runs batch commands over many files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kestrelvista 95 developers <developers@kestrelvista.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened on first use, so no linked library names them: the movie and sound engine (libmpv by
# its soname libmpv.so.2), the synthesizer (libfluidsynth.so.3), libtiff (libtiff.so.6), Qt's
# platform and image-format plugins, the General MIDI SoundFont the synthesizer plays with and
# the information panel's font. GraphicsMagick is linked by the picture module, where dpkg-shlibdeps finds it.
set(KV_RUNTIME_PACKAGES
    libmpv2
    libfluidsynth3
    libtiff6
    qt6-qpa-plugins
    qt6-image-formats-plugins
    timgm6mb-soundfont
    fonts-dejavu-core)
list(JOIN KV_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# No maintainer scripts: dpkg's triggers refresh the desktop, icon and MIME caches.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/KvDebWithoutScripts.cmake)
include(CPack)
