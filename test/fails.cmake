# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Runs a runner of cases on a case that is wrong on purpose: it must fail,
# saying SAYS (any run of white space matches any other).  A runner that
# cannot fail passes it; one that crashes says something else.
#
#   cmake -P fails.cmake -- SAYS COMMAND...

cmake_minimum_required(VERSION 3.25)

set(SAYS "")
set(command "")
set(taken FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
    if(taken AND NOT SAYS)
        set(SAYS "${CMAKE_ARGV${i}}")
    elseif(taken)
        # A word that holds a list, such as -DEMULATOR=a;b, stays one word.
        string(REPLACE ";" "\\;" word "${CMAKE_ARGV${i}}")
        list(APPEND command "${word}")
    elseif(CMAKE_ARGV${i} STREQUAL "--")
        set(taken TRUE)
    endif()
endforeach()

execute_process(COMMAND ${command} OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status)
string(REGEX REPLACE "[ \t\r\n]+" " " flat " ${said} ")
string(REGEX REPLACE "[ \t\r\n]+" " " says " ${SAYS} ")
string(FIND "${flat}" "${says}" at)
if(status STREQUAL "0")
    message(FATAL_ERROR "a case that is wrong on purpose passed: this runner cannot fail\n${said}")
elseif(at LESS 0)
    message(FATAL_ERROR "a case that is wrong on purpose failed without saying '${SAYS}' (status ${status}):\n${said}")
endif()
message("A case that is wrong on purpose failed, as it must, saying '${SAYS}'")
