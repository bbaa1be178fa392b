# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# tiered.exe carries the project's version, name and copyright in its
# version resource, and a manifest that runs it as the invoker on Windows 7
# to 11 and changes no code page.
#
#   cmake -DREADER=path -DEXE=path [-DEMULATOR=cmd] -DVERSION=x.y.z -DLICENSE=path -P version_info.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(
    COMMAND ${EMULATOR} "${READER}" "${EXE}"
    OUTPUT_VARIABLE info
    ERROR_VARIABLE err
    RESULT_VARIABLE status
)
if(NOT status STREQUAL "0" OR NOT err STREQUAL "")
    message(FATAL_ERROR "version_info: status ${status}, stderr ${err}")
endif()
string(REPLACE "\r\n" "\n" info "${info}")

file(STRINGS "${LICENSE}" copyright REGEX "^Copyright" LIMIT_COUNT 1)
foreach(want IN ITEMS
        "FixedFileVersion: ${VERSION}.0"
        "ProductName: tiered"
        "FileVersion: ${VERSION}"
        "ProductVersion: ${VERSION}"
        "LegalCopyright: ${copyright}, MIT License"
        "OriginalFilename: tiered.exe"
        [[level="asInvoker"]]
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}" # Windows 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}" # Windows 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}" # Windows 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" # Windows 10 and 11
    )
    string(FIND "${info}" "${want}" at)
    if(at LESS 0)
        message(FATAL_ERROR "tiered.exe lacks '${want}':\n${info}")
    endif()
endforeach()
foreach(unwanted IN ITEMS "<activeCodePage" "<dpiAware")
    string(FIND "${info}" "${unwanted}" at)
    if(NOT at LESS 0)
        message(FATAL_ERROR "tiered.exe's manifest has ${unwanted}:\n${info}")
    endif()
endforeach()
