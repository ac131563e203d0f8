# What cmake --install puts in place, and the packages CPack makes of it (make package):
# on Linux the program, its manual page, its copyright and its changelog as the Debian
# package roots, and the program's debugging information as roots-dbgsym; for Windows
# roots.exe and a short text on how to run it, as a zip.
#
# The packages are reproducible: the same sources give the same bytes in any build
# folder, at any time, for any user. Every timestamp inside them is
# ROOTS_SOURCE_DATE_EPOCH (cmake/source_date_epoch.cmake), the programs name no folder of
# the machine that built them (the file-prefix maps in CMakeLists.txt), the files have
# the permissions that install() gives them, and the rest is checked or normalized by
# cpack (cmake/package_checks.cmake, cmake/normalize_zip.cmake).
include(GNUInstallDirs)

# The program in a package is stripped (CPACK_STRIP_FILES); the one in the build folder,
# and the one make install puts in place, keep their debugging information.
set(CPACK_STRIP_FILES ON)

# The programs that cmake --install puts in place, which make install and make package
# build: roots, and roots-sweep where MPFR is found (make run builds roots alone).
add_custom_target(installed_programs)
add_dependencies(installed_programs roots)
if(TARGET roots-sweep)
    add_dependencies(installed_programs roots-sweep)
endif()

# The one contact of the packages: the Debian maintainer and the changelog's signature.
# A course that hands out packages of its own build puts its own contact here.
set(ROOTS_PACKAGE_MAINTAINER "The roots developers <roots@developers.invalid>" CACHE STRING
    "Name and e-mail address that the Debian packages give as their maintainer")

if(WIN32)
    install(TARGETS roots RUNTIME DESTINATION .)
    # Notepad and the Explorer preview show it as written only with CR LF line ends. Each
    # title is underlined with as many characters as it has.
    set(ROOTS_README_TITLE "roots ${PROJECT_VERSION} for Windows")
    string(LENGTH "${ROOTS_README_TITLE}" length)
    string(REPEAT "=" ${length} ROOTS_README_TITLE_UNDERLINE)
    configure_file(${PROJECT_SOURCE_DIR}/doc/windows-readme.txt.in
        ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
    # The default sweep's figure, so that a student on Windows sees it too. Only the
    # native roots-sweep draws it (the cross build has no MPFR): make package draws it
    # there and names it here. Without it the zip is not made, rather than made without.
    set(ROOTS_DEFAULT_FIGURE "" CACHE FILEPATH
        "cancellation.svg as the native build's roots-sweep draws it, for the zip")
    if(ROOTS_DEFAULT_FIGURE)
        install(FILES ${ROOTS_DEFAULT_FIGURE} DESTINATION . RENAME cancellation.svg)
    else()
        install(CODE "message(FATAL_ERROR \"The zip carries cancellation.svg, which the \"
            \"native roots-sweep draws: make package draws it and passes it as \"
            \"-DROOTS_DEFAULT_FIGURE=build/cancellation.svg\")")
    endif()
    set(CPACK_GENERATOR ZIP)
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/normalize_zip.cmake)
else()
    # Two packages, from two components: roots, and roots-dbgsym, which only make package
    # installs.
    set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME roots)
    install(TARGETS roots RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Stripped as Debian strips a program: without the compiler's notes in .comment.
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/roots\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
    # Installed compressed, as Debian wants manual pages and changelogs. The changelog is
    # written whenever the configuration is, which a change of the version or of the
    # commit brings; the manual page once roots is built, since its example is the
    # program's own traceback (cmake/manual_page.cmake). Both are compressed beside roots
    # (-n leaves out the name and the time, so the same text always compresses to the
    # same bytes).
    set(page_inputs ${PROJECT_SOURCE_DIR}/doc/roots.1.in ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake)
    if(CMAKE_CROSSCOMPILING)
        # Never packaged: the example is made where the program runs.
        set(ROOTS_TRACEBACK_EXAMPLE "(the traceback of roots > /dev/full)")
        set(ROOTS_ROUTINES_EXAMPLE "(what addr2line names for its rows)")
        configure_file(${PROJECT_SOURCE_DIR}/doc/roots.1.in ${PROJECT_BINARY_DIR}/roots.1 @ONLY)
    else()
        find_program(ROOTS_CXXFILT c++filt REQUIRED)
        add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/roots.1
            COMMAND ${CMAKE_COMMAND} -DROOTS_PROGRAM=$<TARGET_FILE:roots>
                -DROOTS_ADDR2LINE=${CMAKE_ADDR2LINE} -DROOTS_CXXFILT=${ROOTS_CXXFILT}
                -DROOTS_PAGE_SOURCE=${PROJECT_SOURCE_DIR}/doc/roots.1.in
                -DROOTS_PAGE=${PROJECT_BINARY_DIR}/roots.1 -DPROJECT_VERSION=${PROJECT_VERSION}
                -P ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
            DEPENDS roots ${page_inputs} VERBATIM)
    endif()
    install(FILES ${PROJECT_BINARY_DIR}/roots.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${PROJECT_SOURCE_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

    # The Debian changelog of a native package: one entry, for this version, signed at
    # the time the packages carry.
    set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} "${ROOTS_SOURCE_DATE_EPOCH}")
    string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
    file(WRITE ${PROJECT_BINARY_DIR}/changelog
        "roots (${PROJECT_VERSION}) unstable; urgency=medium\n"
        "\n"
        "  * roots ${PROJECT_VERSION}.\n"
        "\n"
        " -- ${ROOTS_PACKAGE_MAINTAINER}  ${changelog_date}\n")
    install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

    # roots-sweep beside roots, with its manual page, where the build has it (MPFR).
    # It is linked dynamically: MPFR and GMP are LGPL libraries, whose users must be
    # able to put another build of them under the program; the package declares them.
    set(compressed_texts roots.1 changelog)
    if(TARGET roots-sweep)
        install(TARGETS roots-sweep RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/roots-sweep\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endif()")
        configure_file(${PROJECT_SOURCE_DIR}/doc/roots-sweep.1.in
            ${PROJECT_BINARY_DIR}/roots-sweep.1 @ONLY)
        # The default sweep's figure, for the Windows zip (make package), drawn by the
        # program that is packaged beside it.
        add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/cancellation.svg
            COMMAND sh -c "exec \"$0\" --svg \"$1\" >/dev/null" $<TARGET_FILE:roots-sweep>
                ${PROJECT_BINARY_DIR}/cancellation.svg
            DEPENDS roots-sweep VERBATIM)
        add_custom_target(default_figure DEPENDS ${PROJECT_BINARY_DIR}/cancellation.svg)
        install(FILES ${PROJECT_BINARY_DIR}/roots-sweep.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
        list(APPEND compressed_texts roots-sweep.1)
    endif()
    foreach(text ${compressed_texts})
        add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${text}.gz
            COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/${text}
            DEPENDS ${PROJECT_BINARY_DIR}/${text} VERBATIM)
    endforeach()
    list(TRANSFORM compressed_texts PREPEND ${PROJECT_BINARY_DIR}/)
    list(TRANSFORM compressed_texts APPEND .gz)
    add_custom_target(roots_compressed_texts ALL DEPENDS ${compressed_texts})

    # What lintian reports of the package that is so by design, each with its reason.
    file(READ ${PROJECT_SOURCE_DIR}/doc/lintian-overrides overrides)
    if(ROOTS_LINK_STATICALLY)
        string(APPEND overrides
            "# roots is a static position-independent executable: it needs no library, libc\n"
            "# included, though its ELF type is that of a shared object.\n"
            "roots: shared-library-lacks-prerequisites [usr/bin/roots]\n")
    endif()
    file(WRITE ${PROJECT_BINARY_DIR}/lintian-overrides "${overrides}")
    install(FILES ${PROJECT_BINARY_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME roots)

    # roots-dbgsym: the programs' debugging information where addr2line and gdb look for
    # it, /usr/lib/debug/.build-id/NN/NNNN....debug after each program's build-id, and its
    # documentation folder a link to roots's, as Debian's own debug packages have them:
    # one debug package for the programs of one package. roots-sweep's is there for a
    # course that wants to follow the sweep in a debugger.
    set(debugged_programs "$<TARGET_FILE:roots>")
    if(TARGET roots-sweep)
        string(APPEND debugged_programs ";$<TARGET_FILE:roots-sweep>")
    endif()
    install(CODE "set(ROOTS_PROGRAMS \"${debugged_programs}\")
        set(ROOTS_OBJCOPY \"${CMAKE_OBJCOPY}\")
        set(ROOTS_READELF \"${CMAKE_READELF}\")
        set(ROOTS_STAGING \"${PROJECT_BINARY_DIR}/debug-symbols\")"
        COMPONENT dbgsym EXCLUDE_FROM_ALL)
    install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/install_debug_symbols.cmake
        COMPONENT dbgsym EXCLUDE_FROM_ALL)
    set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME roots)
set(CPACK_PACKAGE_VENDOR "The roots developers")
set(CPACK_PACKAGE_CONTACT "${ROOTS_PACKAGE_MAINTAINER}")
# Each Debian package's summary is the first line of its own description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
# Read by cpack before it makes the packages: the time they carry, and the checks.
set(CPACK_ROOTS_SOURCE_DATE_EPOCH "${ROOTS_SOURCE_DATE_EPOCH}")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_checks.cmake)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL roots dbgsym)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ROOTS_PACKAGE_NAME roots)
set(CPACK_DEBIAN_ROOTS_PACKAGE_SECTION math)
set(CPACK_DEBIAN_ROOTS_DESCRIPTION "${PROJECT_DESCRIPTION}
For the equation x^2 + 40x + 1 = 0, roots prints the single-precision
roots by the textbook formula, the small root by the rearranged formula
that avoids subtractive cancellation, the exact roots in double precision
and the relative errors, then waits for a key. A console program for a
numerical-methods course.")
if(TARGET roots-sweep)
    string(APPEND CPACK_DEBIAN_ROOTS_DESCRIPTION "
.
With it, roots-sweep shows the same lesson over a range of equations:
how the textbook formula's error grows with b in single and double
precision while the rearranged formula's stays at an ulp or two, every
single-precision b of a range summarised, and the nearly equal roots
where rearranging does not help.")
endif()
# Linked statically, roots depends on nothing; linked dynamically, or with roots-sweep
# beside it, the package declares the libraries they load (cmake/package_checks.cmake
# sees that it can).
if(NOT ROOTS_LINK_STATICALLY OR TARGET roots-sweep)
    set(CPACK_DEBIAN_ROOTS_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_DBGSYM_PACKAGE_NAME roots-dbgsym)
# Built from the same source as roots, whose documentation folder it shares.
set(CPACK_DEBIAN_DBGSYM_PACKAGE_SOURCE roots)
set(CPACK_DEBIAN_DBGSYM_PACKAGE_SECTION debug)
set(CPACK_DEBIAN_DBGSYM_PACKAGE_DEPENDS "roots (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DBGSYM_DESCRIPTION "debug symbols for roots
The debugging information of /usr/bin/roots, found by its build-id:
with it, addr2line and gdb name the routine, the source file and the
line of each row of a traceback that roots writes.")
if(TARGET roots-sweep)
    string(APPEND CPACK_DEBIAN_DBGSYM_DESCRIPTION "
The same for /usr/bin/roots-sweep, for gdb.")
endif()

include(CPack)
