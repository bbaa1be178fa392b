# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Cross-compiling for 64-bit ARM Linux with Debian's cross compiler
# (package g++-aarch64-linux-gnu); the programs run under qemu-user.
#
# The cross compiler brings copies of the C and C++ libraries of its own
# (libc6-dev-arm64-cross and its kin), which stay at the version that the
# Debian release began with: no security update ever reaches them.  The
# target's own packages (libc6-dev:arm64, libstdc++-N-dev:arm64, after
# dpkg --add-architecture arm64) are kept current, so tiered takes its
# headers, start files and libraries from those: -B puts their folders
# before the cross compiler's own, for the libraries and the start files.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(triple aarch64-linux-gnu)
find_program(compiler ${triple}-g++ NO_CACHE)
if(NOT compiler)
    message(FATAL_ERROR "The arm64 build needs the cross compiler ${triple}-g++: install g++-aarch64-linux-gnu")
endif()
execute_process(COMMAND ${triple}-gcc -dumpversion OUTPUT_VARIABLE gcc OUTPUT_STRIP_TRAILING_WHITESPACE)
set(gcc_lib /usr/lib/gcc/${triple}/${gcc})
if(NOT EXISTS /usr/lib/${triple}/libc.a OR NOT EXISTS ${gcc_lib}/libstdc++.a)
    message(FATAL_ERROR
        "The arm64 build takes the target's own C and C++ libraries, which are not installed: "
        "run dpkg --add-architecture arm64 and apt-get update, then apt-get install "
        "libc6-dev:arm64 libstdc++-${gcc}-dev:arm64")
endif()
set(prefixes -B${gcc_lib}/ -B/usr/lib/${triple}/)
set(CMAKE_C_COMPILER ${triple}-gcc ${prefixes})
set(CMAKE_CXX_COMPILER ${triple}-g++ ${prefixes})
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES /usr/include/${triple} /usr/include)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    /usr/include/c++/${gcc} /usr/include/${triple}/c++/${gcc} /usr/include/c++/${gcc}/backward
    ${CMAKE_C_STANDARD_INCLUDE_DIRECTORIES})
