# Read by cpack before it makes each package.
#
# Every timestamp in the archives is the one the configuration chose (the commit's
# time, cmake/source_date_epoch.cmake), which CPack takes from SOURCE_DATE_EPOCH.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ROOTS_SOURCE_DATE_EPOCH}")

# CPack gives the folders of a package, and the members of a Debian package's archive,
# the permissions that the umask leaves: the packages are the same for every user only
# with the usual 022, which make package sets.
execute_process(COMMAND sh -c umask OUTPUT_VARIABLE umask OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT umask MATCHES "^0*22$")
    message(FATAL_ERROR "cpack runs with umask ${umask}, and the packages would differ from "
        "those made with the usual 022; run it as make package does: (umask 022; cpack ...)")
endif()

# A dynamically linked roots is packaged with the shared libraries it needs declared,
# which only dpkg-shlibdeps finds: without it CPack would make a package that installs
# and then cannot start, so make package stops here instead.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_ROOTS_PACKAGE_SHLIBDEPS)
    find_program(ROOTS_DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(NOT ROOTS_DPKG_SHLIBDEPS)
        message(FATAL_ERROR "roots is linked dynamically (ROOTS_STATIC_PROGRAM=OFF): its "
            "package must declare the shared libraries it needs, and dpkg-shlibdeps, which "
            "finds them, is missing; install it with:\n    apt-get install dpkg-dev")
    endif()
endif()
