# Run by cpack after it made the package. CPack gives a package ldconfig scripts as soon as a
# shared object lies below /usr/lib; the program's modules are opened by their path and never
# through the loader's cache, so the package is rebuilt without them and has no maintainer
# script at all.
find_program(KV_DPKG_DEB dpkg-deb REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(tree ${package}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND ${KV_DPKG_DEB} --raw-extract ${package} ${tree}
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot unpack ${package}")
    endif()
    file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
    execute_process(COMMAND ${KV_DPKG_DEB} --root-owner-group -Zxz --build ${tree} ${package}
                    RESULT_VARIABLE failed OUTPUT_QUIET)
    if(failed)
        message(FATAL_ERROR "cannot pack ${package} again")
    endif()
    file(REMOVE_RECURSE ${tree})
endforeach()
