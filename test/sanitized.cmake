# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Fails unless EXE was built with SANITIZER: its code calls the checks
# that only the compiler's instrumentation puts there, and the sanitizer's
# runtime is in the program as it runs.  A build whose flags lost the
# sanitizer would otherwise pass every other test, unchecked.
#   - address: calls of __asan_report_load* or __asan_report_store*; and
#     AddressSanitizer, asked for its flags (ASAN_OPTIONS=help=1), answers
#     as the program starts.
#   - undefined: calls of __ubsan_handle_*, which the program's runtime
#     must provide for it to start at all (it is run).
#
#   cmake -DNM=path -DEXE=path -DSANITIZER=address|undefined -P sanitized.cmake

cmake_minimum_required(VERSION 3.25)

# The program's symbols: its own table, if it was not stripped, and the
# dynamic one.
execute_process(COMMAND "${NM}" "${EXE}" OUTPUT_VARIABLE symbols ERROR_QUIET)
execute_process(COMMAND "${NM}" -D "${EXE}" OUTPUT_VARIABLE dynamic ERROR_QUIET)
string(APPEND symbols "${dynamic}")
if(symbols STREQUAL "")
    message(FATAL_ERROR "${NM} shows no symbol of ${EXE}")
endif()

# run VAR ENV...: the program's output and status on no input.
function(run var)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${ARGN} "${EXE}" INPUT_FILE /dev/null
                    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
    set(${var} "${status}: ${out}" PARENT_SCOPE)
endfunction()

if(SANITIZER STREQUAL "address")
    if(NOT symbols MATCHES "__asan_report_(load|store)")
        message(FATAL_ERROR "${EXE} was not built with AddressSanitizer: its code calls no __asan_report_*")
    endif()
    run(said ASAN_OPTIONS=help=1)
    if(NOT said MATCHES "Available flags for AddressSanitizer")
        message(FATAL_ERROR "${EXE} does not start AddressSanitizer: with ASAN_OPTIONS=help=1 it said ${said}")
    endif()
elseif(SANITIZER STREQUAL "undefined")
    if(NOT symbols MATCHES "__ubsan_handle_")
        message(FATAL_ERROR "${EXE} was not built with UndefinedBehaviorSanitizer: its code calls no __ubsan_handle_*")
    endif()
    run(said)
    if(NOT said MATCHES "^0: 0\\.00\r?\n$")
        message(FATAL_ERROR "${EXE} does not run, as its sanitizers' runtime would have it: ${said}")
    endif()
else()
    message(FATAL_ERROR "no check for the sanitizer ${SANITIZER}: address or undefined")
endif()
message(STATUS "${EXE} is built with the sanitizer ${SANITIZER}")
