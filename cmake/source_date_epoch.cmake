# ROOTS_SOURCE_DATE_EPOCH: the one time that the packages carry, in seconds since 1970 (UTC):
# SOURCE_DATE_EPOCH when the environment gives it, else the time of the commit that the
# sources are checked out at, else the modification time of this project's CMakeLists.txt
# (a copy of the sources without git). Every timestamp inside the packages is this one,
# so that the same sources give the same packages wherever and whenever they are built.
#
# A commit or a checkout changes it: the build folder is configured again when git's HEAD
# moves, as it is when a CMakeLists.txt changes.

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    set(ROOTS_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    set(ROOTS_SOURCE_DATE_EPOCH "")
    find_package(Git QUIET)
    if(GIT_EXECUTABLE AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
        execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
            OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE git_status ERROR_VARIABLE git_errors)
        if(git_status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
            set(ROOTS_SOURCE_DATE_EPOCH "${commit_time}")
            # HEAD names the branch or commit checked out; logs/HEAD grows at every
            # commit, checkout, reset or pull that moves it.
            foreach(name HEAD logs/HEAD)
                execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --git-path ${name}
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_status ERROR_QUIET)
                get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
                if(git_status EQUAL 0 AND EXISTS "${path}")
                    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND
                        PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
                endif()
            endforeach()
        else()
            message(WARNING "git cannot read the commit of ${PROJECT_SOURCE_DIR} "
                "(${git_errors}): the packages carry the time of CMakeLists.txt instead, "
                "and differ from those of a build that reads the commit.")
        endif()
    endif()
    if(ROOTS_SOURCE_DATE_EPOCH STREQUAL "")
        file(TIMESTAMP "${PROJECT_SOURCE_DIR}/CMakeLists.txt" ROOTS_SOURCE_DATE_EPOCH "%s" UTC)
    endif()
endif()
