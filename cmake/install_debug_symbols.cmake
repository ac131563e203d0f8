# The contents of roots-dbgsym, installed by cpack (the component dbgsym): the debugging
# information of each of ROOTS_PROGRAMS, the programs as built, in the file where
# addr2line and gdb look for it by the program's build-id, and the package's
# documentation folder, a link to that of roots. packaging.cmake sets ROOTS_PROGRAMS,
# ROOTS_OBJCOPY, ROOTS_READELF and ROOTS_STAGING (a scratch folder in the build folder).
file(REMOVE_RECURSE "${ROOTS_STAGING}")
file(MAKE_DIRECTORY "${ROOTS_STAGING}")
foreach(program IN LISTS ROOTS_PROGRAMS)
    execute_process(COMMAND "${ROOTS_READELF}" --notes "${program}"
        OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
    if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
        message(FATAL_ERROR "${program} has no build-id: its debugging information "
            "cannot be found by it")
    endif()
    set(debug_folder "${CMAKE_INSTALL_PREFIX}/lib/debug/.build-id/${CMAKE_MATCH_1}")
    set(debug_name "${CMAKE_MATCH_2}.debug")

    # The debugging sections compressed, as Debian's debug packages hold them.
    execute_process(COMMAND "${ROOTS_OBJCOPY}" --only-keep-debug --compress-debug-sections
        "${program}" "${ROOTS_STAGING}/${debug_name}" COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL "${ROOTS_STAGING}/${debug_name}" DESTINATION "${debug_folder}"
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

file(CREATE_LINK roots "${ROOTS_STAGING}/roots-dbgsym" SYMBOLIC)
file(INSTALL "${ROOTS_STAGING}/roots-dbgsym"
    DESTINATION "${CMAKE_INSTALL_PREFIX}/share/doc")
