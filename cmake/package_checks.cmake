# Read by cpack before it makes each package. A dynamically linked roots is packaged
# with the shared libraries it needs declared, which only dpkg-shlibdeps finds: without
# it CPack would make a package that installs and then cannot start, so make package
# stops here instead.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
    find_program(ROOTS_DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(NOT ROOTS_DPKG_SHLIBDEPS)
        message(FATAL_ERROR "roots is linked dynamically (ROOTS_STATIC_PROGRAM=OFF): its "
            "package must declare the shared libraries it needs, and dpkg-shlibdeps, which "
            "finds them, is missing; install it with:\n    apt-get install dpkg-dev")
    endif()
endif()
