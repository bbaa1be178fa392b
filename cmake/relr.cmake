# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# DT_RELR (-z pack-relative-relocs) packs a position-independent program's
# relative relocations into a bitmap: a smaller file, and fewer
# instructions at start, where the C library (glibc 2.36 and later)
# applies them.  Some linkers that lack it only warn and go on, Debian 12's
# for aarch64 and arm among them, so the flag counts only where a program
# linked with it has a RELR entry.  Sets TIERED_RELR_LINK: the flag, or
# nothing.
set(relr_flag -Wl,-z,pack-relative-relocs)
set(relr_key "${CMAKE_CXX_COMPILER};${CMAKE_CXX_COMPILER_VERSION};${tiered_link}")
if(NOT TIERED_RELR_KEY STREQUAL relr_key)
    set(dir "${PROJECT_BINARY_DIR}/CMakeFiles/relr")
    file(WRITE "${dir}/relr.cpp" "static int n = 1;\nint *p = &n;\nint main() { return *p - 1; }\n")
    try_compile(linked SOURCES "${dir}/relr.cpp"
                LINK_OPTIONS ${tiered_link} ${relr_flag}
                COPY_FILE "${dir}/relr")
    set(relr "")
    if(linked)
        execute_process(COMMAND "${CMAKE_READELF}" -d "${dir}/relr" OUTPUT_VARIABLE dynamic ERROR_QUIET)
        if(dynamic MATCHES "\\(RELR\\)")
            set(relr ${relr_flag})
        endif()
    endif()
    if(relr)
        message(STATUS "Packing relative relocations (DT_RELR)")
    else()
        message(STATUS "Packing relative relocations (DT_RELR): the linker cannot")
    endif()
    set(TIERED_RELR_LINK "${relr}" CACHE INTERNAL "The linker's flag for DT_RELR, where it makes one")
    set(TIERED_RELR_KEY "${relr_key}" CACHE INTERNAL "What TIERED_RELR_LINK was found for")
endif()
