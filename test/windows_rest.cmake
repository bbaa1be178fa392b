# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# What the next reader of a file gets on Windows once tiered has read its
# number from it: rest_reader runs tiered on the open file and then reads
# on.  Text mode turns CR LF into LF within the program, so no offset is
# to be worked out from what it read; the next reader must get either
# exactly the bytes after the number or only what lies beyond the blocks
# that were read ahead, never bytes from another place.
#
#   cmake -DREADER=path -DEXE=path [-DEMULATOR=cmd] -DWORK=dir -P windows_rest.cmake

cmake_minimum_required(VERSION 3.25)

set(msg_hex "c7ebcae4c8ebd5fdc8b7b5c4206c0d0a") # the GBK message and CR LF
string(REPEAT "\r\n" 3000 blank_lines)
string(REPEAT "line\r\n" 2000 lines)

# check(name input number_end want_hex): the file holds input, whose number
# ends at byte number_end; want_hex is what tiered writes.
function(check name input number_end want)
    set(in "${WORK}/${name}.in")
    file(WRITE "${in}" "${input}")
    file(SIZE "${in}" size)
    execute_process(
        COMMAND ${EMULATOR} "${READER}" "${EXE}" "${in}"
        OUTPUT_FILE "${WORK}/${name}.out"
        ERROR_VARIABLE err
        RESULT_VARIABLE status
    )
    file(READ "${WORK}/${name}.out" got HEX)
    if(NOT status STREQUAL "0" OR NOT err STREQUAL "")
        message(FATAL_ERROR "${name}: status ${status}, stderr ${err}")
    endif()
    string(LENGTH "${want}" want_size)
    string(SUBSTRING "${got}" 0 ${want_size} answer)
    if(NOT answer STREQUAL want)
        message(FATAL_ERROR "${name}: tiered wrote ${answer}, want ${want}")
    endif()

    # Then "rest at N" LF, and the rest.
    string(SUBSTRING "${got}" ${want_size} -1 tail)
    if(NOT tail MATCHES "^7265737420617420((3[0-9])+)0a")
        message(FATAL_ERROR "${name}: no 'rest at' line in ${tail}")
    endif()
    string(LENGTH "${CMAKE_MATCH_0}" line_size)
    string(REGEX REPLACE "3([0-9])" "\\1" at "${CMAKE_MATCH_1}")
    string(SUBSTRING "${tail}" ${line_size} -1 rest)
    set(want_rest "")
    if(at LESS size)
        file(READ "${in}" want_rest OFFSET ${at} HEX)
    endif()
    if(NOT rest STREQUAL want_rest)
        message(FATAL_ERROR "${name}: the rest is not the file from byte ${at} on")
    endif()
    # Exactly after the number, after all of the file, or after whole
    # blocks read ahead: some 4 KiB each (Wine's C runtime stops a text
    # read at 4095 bytes), far beyond where an offset counted back from
    # the text would land in lines_after.
    if(NOT (at EQUAL number_end OR at EQUAL size OR (at GREATER_EQUAL number_end AND at GREATER_EQUAL 4000)))
        message(FATAL_ERROR "${name}: the next reader starts at byte ${at}; the number ends at "
                            "${number_end}, the file at ${size}")
    endif()
    message(STATUS "${name}: the next reader starts at byte ${at} of ${size}")
endfunction()

# All of it fits in one read.
check(short "25\r\nrest\r\n" 2 "33302e30300d0a")
# -7, then 12 KB of lines: an offset counted back from the text read would
# land among the first lines.
check(lines_after "-7 rest${lines}" 2 "${msg_hex}302e30300d0a")
# Blank lines across the first read, then the same.
check(lines_before "${blank_lines}-7 rest${lines}" 6002 "${msg_hex}302e30300d0a")
