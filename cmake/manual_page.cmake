# The manual page roots(1), from doc/roots.1.in, with the example of EXAMPLES made by the
# program it goes with: the traceback of roots > /dev/full, which anyone can make again,
# and what addr2line names for its rows by the command the page gives. Another build
# has other addresses, lines and inlined routines; this page is always its program's.
#
# Run with cmake -P by packaging.cmake, with ROOTS_PROGRAM (the program, with its
# debugging information, and any emulator it runs under as a list before it),
# ROOTS_ADDR2LINE, ROOTS_CXXFILT, ROOTS_PAGE_SOURCE, ROOTS_PAGE and PROJECT_VERSION.

# Text set in a roff example: a minus sign is "\-", and a line that begins with a dot or
# an apostrophe is not a request.
function(roff_example text result)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${ROOTS_PROGRAM}
    INPUT_FILE /dev/null OUTPUT_FILE /dev/full ERROR_VARIABLE report RESULT_VARIABLE status)
if(NOT status EQUAL 38)
    message(FATAL_ERROR "roots(1): ${ROOTS_PROGRAM} on /dev/full ended with ${status}, not 38:\n"
        "${report}")
endif()
# Every line as it reads: the blanks that fill the header's last column are not shown.
string(REPLACE "\r\n" "\n" report "${report}")
string(REGEX REPLACE " +\n" "\n" report "${report}")
string(REGEX REPLACE "\n$" "" report "${report}")

# The command of the page: every row's address, all but the first one back into its call.
string(REGEX MATCHALL "(^|\n)roots  +([0-9A-F]+)" rows "${report}")
set(addresses "")
set(first TRUE)
foreach(row IN LISTS rows)
    string(REGEX REPLACE ".* ([0-9A-F]+)$" "\\1" pc "${row}")
    math(EXPR address "0x${pc}" OUTPUT_FORMAT HEXADECIMAL)
    if(NOT first)
        math(EXPR address "${address} - 1" OUTPUT_FORMAT HEXADECIMAL)
    endif()
    set(first FALSE)
    string(APPEND addresses "${address}\n")
endforeach()
if(addresses STREQUAL "")
    message(FATAL_ERROR "roots(1): the traceback of ${ROOTS_PROGRAM} has no row of roots:\n"
        "${report}")
endif()
list(GET ROOTS_PROGRAM -1 program_file)
file(WRITE "${ROOTS_PAGE}.addresses" "${addresses}")
execute_process(COMMAND "${ROOTS_ADDR2LINE}" -f -i -p -s -e "${program_file}"
    COMMAND "${ROOTS_CXXFILT}" -p
    INPUT_FILE "${ROOTS_PAGE}.addresses" OUTPUT_VARIABLE routines
    RESULTS_VARIABLE statuses)
file(REMOVE "${ROOTS_PAGE}.addresses")
if(NOT statuses STREQUAL "0;0")
    message(FATAL_ERROR "roots(1): addr2line or c++filt failed on ${program_file}")
endif()
string(REGEX REPLACE "\n$" "" routines "${routines}")

roff_example("${report}" ROOTS_TRACEBACK_EXAMPLE)
roff_example("${routines}" ROOTS_ROUTINES_EXAMPLE)
configure_file("${ROOTS_PAGE_SOURCE}" "${ROOTS_PAGE}" @ONLY)
