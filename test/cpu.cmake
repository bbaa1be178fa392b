# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Fails unless EXE is for CPU, qemu's model of the oldest CPU that its
# platform promises, which EMULATOR, the qemu-user command, names:
#   - with CASES, unless each case of the end-to-end table passes there,
#     as RUN runs them.  A program for a newer CPU passes on the machine
#     that builds it, and under qemu-user's default CPU, its newest;
#   - with RECORD, unless the program records the architecture that CPU
#     has, where it records one (32-bit ARM's build attributes): RECORD is
#     the line of `readelf -A` that must say it.  An instruction that no
#     case reaches shows there too, and the build checks it before any
#     test program can die of it.
#
#   cmake -DEXE=path -DCPU=model -DEMULATOR=cmd
#         [-DCASES=names -DRUN=path -DEOL=LF|CRLF -DWORK=dir] [-DREADELF=path -DRECORD="Tag: value"]
#         -P cpu.cmake

cmake_minimum_required(VERSION 3.25)

set(where "the oldest CPU that it must run on (${EMULATOR})")
string(REPLACE ";" " " where "${where}")
if(RECORD)
    execute_process(COMMAND "${READELF}" -A "${EXE}" OUTPUT_VARIABLE attributes RESULT_VARIABLE status)
    string(REGEX REPLACE ":.*" "" tag "${RECORD}")
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${READELF} -A ${EXE} failed: ${status}")
    elseif(NOT attributes MATCHES "\n +${tag}: ([^\n]*)")
        message(FATAL_ERROR "${EXE} records no ${tag}, where ${CPU}, ${where}, wants '${RECORD}'")
    endif()
    set(recorded "${tag}: ${CMAKE_MATCH_1}")
    if(NOT recorded STREQUAL RECORD)
        message(FATAL_ERROR "${EXE} records ${recorded}, where ${CPU}, ${where}, wants '${RECORD}'")
    endif()
    message(STATUS "${EXE} records ${RECORD}, as ${CPU} wants")
endif()

if(NOT CASES)
    return()
endif()
foreach(case IN LISTS CASES)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" "-DCASE=${case}" "-DEXE=${EXE}" "-DEMULATOR=${EMULATOR}" "-DEOL=${EOL}"
                "-DWORK=${WORK}" -P "${RUN}"
        OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
    if(NOT status STREQUAL "0")
        string(REGEX REPLACE "^CMake Error at [^\n]*\n\n*|\n *Call Stack.*" "" out "${out}")
        message(FATAL_ERROR "${EXE} fails on ${CPU}, ${where}: ${out}")
    endif()
endforeach()
list(LENGTH CASES n)
message(STATUS "${EXE} passes the ${n} end-to-end cases on ${CPU}")
