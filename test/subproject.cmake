# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Builds tiered inside another project and installs that project: tiered
# installs nothing unless asked to, and then its own files under its own
# name.
#
#   cmake -DSOURCE=dir -DWORK=dir -DGENERATOR=name -DCXX=path -P subproject.cmake

cmake_minimum_required(VERSION 3.25)

function(run)
    execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${ARGV} failed:\n${out}")
    endif()
endfunction()

# installed(want [cmake args...]): configures, builds and installs, and
# compares the files installed with want.
function(installed want)
    file(REMOVE_RECURSE "${WORK}/root")
    run("${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/subproject" -B "${WORK}/build"
        -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DTIERED_SOURCE_DIR=${SOURCE}" ${ARGN})
    run("${CMAKE_COMMAND}" --build "${WORK}/build")
    run("${CMAKE_COMMAND}" --install "${WORK}/build" --prefix "${WORK}/root")
    file(GLOB_RECURSE files RELATIVE "${WORK}/root" "${WORK}/root/*")
    list(SORT files)
    if(NOT files STREQUAL want)
        message(FATAL_ERROR "with ${ARGN}: installed '${files}', want '${want}'")
    endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
installed("")
installed("bin/tiered;share/doc/tiered/LICENSE;share/doc/tiered/README.md;share/man/man1/tiered.1"
          -DTIERED_INSTALL=ON)
