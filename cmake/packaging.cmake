# What cmake --install puts in place, and the packages CPack makes of it (make package):
# on Linux the program, its manual page and its copyright, as a Debian package; for
# Windows roots.exe and a short text on how to run it, as a zip.
include(GNUInstallDirs)

if(WIN32)
    install(TARGETS roots RUNTIME DESTINATION .)
    # Notepad and the Explorer preview show it as written only with CR LF line ends.
    configure_file(${PROJECT_SOURCE_DIR}/doc/windows-readme.txt.in
        ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
    set(CPACK_GENERATOR ZIP)
else()
    install(TARGETS roots RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Installed compressed, as Debian wants manual pages; -n leaves out the name and the
    # time, so the same page always compresses to the same bytes. The page is made
    # again whenever its source changes, since configure_file makes that re-configure.
    configure_file(${PROJECT_SOURCE_DIR}/doc/roots.1.in ${PROJECT_BINARY_DIR}/roots.1 @ONLY)
    execute_process(COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/roots.1
        OUTPUT_FILE ${PROJECT_BINARY_DIR}/roots.1.gz COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${PROJECT_BINARY_DIR}/roots.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${PROJECT_SOURCE_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
    set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME roots)
set(CPACK_PACKAGE_VENDOR "The roots developers")
set(CPACK_PACKAGE_CONTACT "The roots developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "shows subtractive cancellation in the roots of a quadratic equation")
set(CPACK_PACKAGE_DESCRIPTION
    "For the equation x^2 + 40x + 1 = 0, roots prints the single-precision
roots by the textbook formula, the small root by the rearranged formula
that avoids subtractive cancellation, the exact roots in double precision
and the relative errors, then waits for a key. A console program for a
numerical-methods course.")
# Linked statically, the program depends on nothing; linked dynamically, the package
# declares the libraries it loads (cmake/package_checks.cmake sees that it can).
if(NOT ROOTS_LINK_STATICALLY)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_checks.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

include(CPack)
