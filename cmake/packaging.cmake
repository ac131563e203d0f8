# What cmake --install puts in place, and the packages CPack makes of it (make package):
# on Linux the program and its manual page, as a Debian package; for Windows roots.exe
# and a short text on how to run it, as a zip.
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
    configure_file(${PROJECT_SOURCE_DIR}/doc/roots.1.in ${PROJECT_BINARY_DIR}/roots.1 @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/roots.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME roots)
set(CPACK_PACKAGE_VENDOR "The roots developers")
set(CPACK_PACKAGE_CONTACT "The roots developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "shows subtractive cancellation in the roots of a quadratic equation")
set(CPACK_PACKAGE_DESCRIPTION
    "For the equation x^2 + 40x + 1 = 0, roots prints the single-precision roots by the
textbook formula, the small root by the rearranged formula that avoids subtractive
cancellation, the exact roots in double precision and the relative errors, then waits
for a key. A console program for a numerical-methods course.")
# The program is linked statically: the package depends on nothing.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

include(CPack)
