# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Fails unless EXE runs on a bare system of its platform: a Windows program
# may import only Windows's own DLLs, an ELF program no shared library.
#
#   cmake -DOBJDUMP=path -DEXE=path -P self_contained.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(
    COMMAND "${OBJDUMP}" -p "${EXE}"
    OUTPUT_VARIABLE dump
    RESULT_VARIABLE status
)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed: ${status}")
endif()

# Whatever the dump lacks must be missing from the program, not from a
# dump that came out empty or of another format.
if(dump MATCHES "file format pei-")
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
    if(NOT imports)
        message(FATAL_ERROR "${OBJDUMP} -p ${EXE} shows no import table")
    endif()
    foreach(line IN LISTS imports)
        string(REPLACE "DLL Name: " "" dll "${line}")
        string(TOLOWER "${dll}" dll)
        if(NOT dll MATCHES "^(kernel32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\\.dll$")
            message(FATAL_ERROR "${EXE} imports ${dll}, which Windows does not ship")
        endif()
    endforeach()
elseif(dump MATCHES "file format elf" AND dump MATCHES "Program Header:.* LOAD ")
    string(REGEX MATCHALL "(NEEDED|INTERP) +[^\r\n]+" needed "${dump}")
    if(needed)
        message(FATAL_ERROR "${EXE} needs shared libraries: ${needed}")
    endif()
else()
    message(FATAL_ERROR "${OBJDUMP} -p ${EXE} shows neither a PE nor an ELF program:\n${dump}")
endif()
