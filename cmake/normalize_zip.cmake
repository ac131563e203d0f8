# Run by cpack after it has made the Windows zip (CPACK_POST_BUILD_SCRIPTS). The zip
# format keeps each file's time as the local time of the machine that packs it, and the
# packing user's uid and gid; strip-nondeterminism sets them to the time the packages
# carry, in UTC, and to root, so that the zip is the same for every user in every time
# zone.
find_program(ROOTS_STRIP_NONDETERMINISM strip-nondeterminism)
if(NOT ROOTS_STRIP_NONDETERMINISM)
    message(FATAL_ERROR "strip-nondeterminism, which makes the zip the same wherever it "
        "is packed, is missing; install it with:\n    apt-get install strip-nondeterminism")
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND "${ROOTS_STRIP_NONDETERMINISM}" --type zip
        --timestamp "${CPACK_ROOTS_SOURCE_DATE_EPOCH}" "${package}"
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
