# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Cross-compiling for Windows with Debian's MinGW-w64, for the C
# runtime that the toolchain file including this one names: MINGW_CRT,
# the PROCESSOR, TRIPLE and the compilers' SUFFIX.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${processor})

find_program(compiler ${triple}-g++${suffix} NO_CACHE)
if(NOT compiler)
    message(FATAL_ERROR "The ${MINGW_CRT} Windows build needs ${triple}-g++${suffix}: install ${package}")
endif()
set(CMAKE_C_COMPILER ${triple}-gcc${suffix})
set(CMAKE_CXX_COMPILER ${triple}-g++${suffix})
set(CMAKE_RC_COMPILER ${triple}-windres)
# windres runs the C preprocessor ${triple}-gcc, which Debian's alternatives
# may point at either thread model; name the one that builds the rest.
set(CMAKE_RC_FLAGS_INIT
    "--preprocessor=${triple}-g++${suffix} --preprocessor-arg=-E --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED")

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
