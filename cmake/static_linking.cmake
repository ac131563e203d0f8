# The program a user runs is linked statically, the C and C++ run-time libraries
# included: its whole run then costs no more than a minimal dynamically linked C program
# (no shared libraries to find, map and relocate), and the program runs wherever it is
# copied. It stays position-independent, so it still loads at a random address.
#
# Sanitizer builds stay dynamic: the sanitizers' run-times cannot be linked statically.
option(ROOTS_STATIC_PROGRAM "Link roots (and the test programs that stand in for it) statically" ON)

set(ROOTS_LINK_STATICALLY OFF)
if(ROOTS_STATIC_PROGRAM AND NOT ROOTS_SANITIZE AND NOT WIN32)
    set(ROOTS_LINK_STATICALLY ON)
    # -static-pie needs every object it links compiled position-independent.
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

# roots_link_statically(TARGET): the executable is linked as the shipped program is.
# (The Windows toolchain files link every program statically already.)
function(roots_link_statically target)
    if(ROOTS_LINK_STATICALLY)
        target_link_options(${target} PRIVATE -static-pie)
    endif()
endfunction()
