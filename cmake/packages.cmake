# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The target 'packages': packaging/release.sh makes this release's packages
# from a staged install of this build, and its build record.  They are
# Debian's kind of package, made with Debian's tools, on Debian.

if(MSVC OR NOT CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
    message(FATAL_ERROR "TIERED_PACKAGES makes its packages with Debian's tools, on Linux with GCC or Clang")
endif()
get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(multi_config)
    message(FATAL_ERROR
        "TIERED_PACKAGES packs the one configuration that a build makes: configure with a "
        "single-configuration generator, such as -G Ninja or -G \"Unix Makefiles\"")
endif()
if(NOT TIERED_INSTALL OR NOT TIERED_INSTALL_LICENSE)
    message(FATAL_ERROR
        "TIERED_PACKAGES packs what tiered installs, its licence included: configure with "
        "-DTIERED_INSTALL=ON -DTIERED_INSTALL_LICENSE=ON, or -DTIERED_PACKAGES=OFF")
endif()
# Each archive is named after its system and processor, as CMake and
# Debian name them: tiered-V-Linux-i686.tar.gz, tiered_V_i386.deb.
set(system "")
set(deb "")
if(WIN32 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
    set(system win64)
elseif(WIN32 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
    set(system win32)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|amd64)$")
    set(system Linux)
    set(deb amd64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(system Linux-aarch64)
    set(deb arm64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^i.86$")
    set(system Linux-i686)
    set(deb i386)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^armv[78]")
    set(system Linux-armhf)
    set(deb armhf)
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "riscv64")
    set(system Linux-riscv64)
    set(deb riscv64)
endif()
if(NOT system)
    message(FATAL_ERROR "TIERED_PACKAGES knows no package name for ${CMAKE_SYSTEM_NAME} on ${CMAKE_SYSTEM_PROCESSOR}")
endif()
# The toolchain file says which C runtime MinGW-w64 builds on.
if(MINGW_CRT STREQUAL "ucrt")
    string(APPEND system -ucrt)
endif()

set(TIERED_MAINTAINER "" CACHE STRING "The .deb's maintainer, as 'Name <address>': whoever publishes the packages")
# The release presets say which workflow makes the packages and what it
# needs, for the build record.
set(TIERED_PRESET "" CACHE STRING "The preset whose workflow makes these packages")
set(TIERED_BUILD_DEPENDS "" CACHE STRING "The Debian packages that the preset's workflow needs, as Build-Depends says")
mark_as_advanced(TIERED_PRESET TIERED_BUILD_DEPENDS)

# The packages name the libraries whose code the program holds as the
# link map shows them, not as a list of names guesses them.
target_link_options(tiered PRIVATE "LINKER:-Map=${PROJECT_BINARY_DIR}/tiered.map")
# What each link made, from what: the program's checksum and those of
# tiered's sources as they were, which check.sh compares with the program
# and the sources as they are.  A build folder copied or restored from a
# cache gives every file a new time, which would pass an old program as
# new.
add_custom_command(TARGET tiered POST_BUILD
    COMMAND sh -c "cd \"$0\" && sha256sum \"$1\" src/* >\"$2.new\" && mv \"$2.new\" \"$2\""
            "${PROJECT_SOURCE_DIR}" "$<TARGET_FILE:tiered>" "${PROJECT_BINARY_DIR}/tiered.built"
    VERBATIM
)

set(ninja "")
if(CMAKE_GENERATOR MATCHES "Ninja")
    set(ninja "${CMAKE_MAKE_PROGRAM}")
endif()
add_custom_target(packages
    COMMAND sh "${PROJECT_SOURCE_DIR}/packaging/release.sh"
            "--build=${PROJECT_BINARY_DIR}" "--version=${PROJECT_VERSION}" "--date=${TIERED_DATE}"
            "--description=${PROJECT_DESCRIPTION}"
            "--system=${system}" "--deb=${deb}" "--static=$<IF:$<BOOL:${TIERED_STATIC}>,ON,OFF>"
            "--ninja=${ninja}" "--cmake=${CMAKE_COMMAND}" "--maintainer=${TIERED_MAINTAINER}"
            "--preset=${TIERED_PRESET}" "--build-depends=${TIERED_BUILD_DEPENDS}"
    VERBATIM
    # Ninja holds a command's output until it ends, unless it has the
    # terminal: a run that waits for another must say so while it waits.
    USES_TERMINAL
)
add_dependencies(packages tiered)
