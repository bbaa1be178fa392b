# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Cross-compiling for Linux with Debian's cross compiler, for the
# architecture that the toolchain file including this one names: the
# compilers' TRIPLE, the MULTIARCH folder of the target's libraries, the
# Debian architecture DEB_ARCH and its PACKAGE; the programs run under
# QEMU, qemu-user's program for it, on CPU, qemu's model of the oldest CPU
# that the architecture promises.
#
# The cross compiler brings copies of the C and C++ libraries of its own
# (libc6-dev-arm64-cross and its kin), which stay at the version that the
# Debian release began with: no security update ever reaches them.  The
# target's own packages (libc6-dev:ARCH, libstdc++-N-dev:ARCH, after
# dpkg --add-architecture ARCH) are kept current, so tiered takes its
# headers, start files and libraries from those: -B puts their folders
# before the cross compiler's own, for the libraries and the start files.
set(CMAKE_SYSTEM_NAME Linux)

find_program(compiler ${triple}-g++ NO_CACHE)
if(NOT compiler)
    message(FATAL_ERROR "The ${deb_arch} build needs the cross compiler ${triple}-g++: install ${package}")
endif()
execute_process(COMMAND ${triple}-gcc -dumpversion OUTPUT_VARIABLE gcc OUTPUT_STRIP_TRAILING_WHITESPACE)
# GCC's folder is named after the triple, the C library's after the
# multiarch folder: i686-linux-gnu and i386-linux-gnu on 32-bit x86.
set(gcc_lib /usr/lib/gcc/${triple}/${gcc})
if(NOT EXISTS /usr/lib/${multiarch}/libc.a OR NOT EXISTS ${gcc_lib}/libstdc++.a)
    message(FATAL_ERROR
        "The ${deb_arch} build takes the target's own C and C++ libraries, which are not installed: "
        "run dpkg --add-architecture ${deb_arch} and apt-get update, then apt-get install "
        "libc6-dev:${deb_arch} libstdc++-${gcc}-dev:${deb_arch}")
endif()
set(prefixes -B${gcc_lib}/ -B/usr/lib/${multiarch}/)
set(CMAKE_C_COMPILER ${triple}-gcc ${prefixes})
set(CMAKE_CXX_COMPILER ${triple}-g++ ${prefixes})
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES /usr/include/${multiarch} /usr/include)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    /usr/include/c++/${gcc} /usr/include/${multiarch}/c++/${gcc} /usr/include/c++/${gcc}/backward
    ${CMAKE_C_STANDARD_INCLUDE_DIRECTORIES})

# qemu-user's default CPU is its newest, on which a program built for a
# newer CPU than its architecture promises passes every test.  Forced, so
# that a build folder configured with another emulator takes this one.
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -cpu ${cpu} CACHE STRING
    "qemu-user on the oldest CPU that ${deb_arch} promises, as the toolchain file names it" FORCE)
