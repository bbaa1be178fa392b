# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Runs the case CASE of cases.cmake, or of another table of cases such as
# ../doc_examples.cmake, and compares what the program writes, byte for
# byte, with what the table says:
#
#   cmake -DCASE=name -DEXE=path [-DEMULATOR=cmd] -DEOL=LF|CRLF -DWORK=dir [-DCASES=table] -P run.cmake

cmake_minimum_required(VERSION 3.25)

# Appends to file the bytes that the table's escapes \n \r \t \v \f and
# \xNN stand for.  Straight to the file: a NUL would not survive being
# handed back to the caller in a variable.
function(append_unescaped file text)
    set(named_n 10)
    set(named_r 13)
    set(named_t 9)
    set(named_v 11)
    set(named_f 12)
    while(TRUE)
        string(FIND "${text}" [[\]] at)
        if(at LESS 0)
            break()
        endif()
        string(SUBSTRING "${text}" 0 ${at} run)
        math(EXPR at "${at} + 1")
        string(SUBSTRING "${text}" ${at} -1 text)
        if(text MATCHES "^x([0-9A-Fa-f][0-9A-Fa-f])")
            math(EXPR code "0x${CMAKE_MATCH_1}")
            string(SUBSTRING "${text}" 3 -1 text)
        elseif(text MATCHES "^[nrtvf]")
            set(code ${named_${CMAKE_MATCH_0}})
            string(SUBSTRING "${text}" 1 -1 text)
        else()
            message(FATAL_ERROR "case ${CASE}: unknown escape before '${text}'")
        endif()
        if(code EQUAL 0)
            # string(ASCII) refuses 0; a JSON string does not.
            string(JSON byte GET [=[["\u0000"]]=] 0)
        else()
            string(ASCII ${code} byte)
        endif()
        file(APPEND "${file}" "${run}${byte}")
    endwhile()
    file(APPEND "${file}" "${text}")
endfunction()

# "3330" -> "33 30 ", for a readable diff.
function(spaced var hex)
    string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
    set(${var} "${hex}" PARENT_SCOPE)
endfunction()

# An empty input (IN "") is a value, as CMake 3.31 asks to be told.
if(POLICY CMP0174)
    cmake_policy(SET CMP0174 NEW)
endif()
function(tiered_case name)
    if(NOT name STREQUAL CASE)
        return()
    endif()
    set_property(GLOBAL PROPERTY found TRUE)
    cmake_parse_arguments(PARSE_ARGV 1 arg MUST_FAIL "IN;FROM" "OUT;ARGS;ENV;IN_FROM;THROUGH;GOT")

    if(EOL STREQUAL CRLF)
        set(eol [[\r\n]])
    else()
        set(eol [[\n]])
    endif()
    set(in "${WORK}/${CASE}.in")
    set(out "${WORK}/${CASE}.out")
    set(expected "${WORK}/${CASE}.expected")
    file(WRITE "${in}" "")
    if(arg_IN_FROM)
        # A command, as a document shows it, makes the input.
        execute_process(COMMAND ${arg_IN_FROM} OUTPUT_FILE "${in}" RESULT_VARIABLE status)
        if(NOT status STREQUAL "0")
            message(FATAL_ERROR "case ${CASE}: ${arg_IN_FROM} failed: ${status}")
        endif()
    endif()
    append_unescaped("${in}" "${arg_IN}")
    file(WRITE "${expected}" "")
    foreach(line IN LISTS arg_OUT)
        append_unescaped("${expected}" "${line}${eol}")
    endforeach()

    set(env "")
    if(arg_ENV)
        set(env "${CMAKE_COMMAND}" -E env ${arg_ENV})
    endif()
    # Its output through a filter, as a document may show it.
    set(through "")
    if(arg_THROUGH)
        set(through COMMAND ${arg_THROUGH})
    endif()
    execute_process(
        COMMAND ${env} ${EMULATOR} "${EXE}" ${arg_ARGS}
        ${through}
        INPUT_FILE "${in}"
        OUTPUT_FILE "${out}"
        ERROR_VARIABLE err
        RESULTS_VARIABLE status
    )
    list(REMOVE_DUPLICATES status)
    file(READ "${out}" got HEX)
    file(READ "${expected}" want HEX)
    spaced(got "${got}")
    spaced(want "${want}")
    set(from "")
    if(arg_FROM)
        set(from "\n  ${arg_FROM}")
    endif()
    if(NOT got STREQUAL want OR NOT status STREQUAL "0" OR NOT err STREQUAL "")
        message(FATAL_ERROR
            "case ${CASE}${from}\n"
            "  want stdout: ${want}\n"
            "  got stdout:  ${got}\n"
            "  status: ${status}\n"
            "  stderr: ${err}")
    endif()
endfunction()

if(NOT CASES)
    set(CASES "${CMAKE_CURRENT_LIST_DIR}/cases.cmake")
endif()
include("${CASES}")
get_property(found GLOBAL PROPERTY found)
if(NOT found)
    message(FATAL_ERROR "no case named '${CASE}'")
endif()
