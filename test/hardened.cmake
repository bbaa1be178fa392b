# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Fails unless EXE carries the hardening that the release presets give it,
# as far as a program shows it:
#   - ELF: position-independent, so that it is loaded at a random address
#     (unless PIE is OFF, where the toolchain has no static PIE: armhf);
#     with RELR ON, its relative relocations packed (DT_RELR);
#     read-only relocations that cover the whole GOT (bound at start, so
#     nothing is left writable for lazy binding), and the other sections
#     of relocated addresses, which stand in its place in a program that
#     has none, and a stack that is not
#     executable; and in tiered's own code (OBJECT, main's object file) the
#     stack protector and the branch protection marks (x86: IBT and
#     SHSTK; arm64: BTI and PAC).  A stripped static program cannot show
#     whose code calls __stack_chk_fail, so the object is judged; an object
#     of link-time optimisation holds no code to judge, and is said so.
#     The program asks the CPU for those marks where the toolchain's own
#     files have them too, as LIKE, a program built as tiered is, shows:
#     Debian 13's arm64 binary does, Debian 12's cannot.
#   - PE: ASLR (DYNAMIC_BASE with a .reloc section to move the image by,
#     and HIGH_ENTROPY_VA, which only a 64-bit program can have),
#     NX_COMPAT and TERMINAL_SERVICE_AWARE.
#     The hardening that the code may not show (the fortified calls and
#     the stack clash probes, where nothing in it calls for them) is
#     judged by what each object was compiled with, as COMMANDS, the
#     build's compile_commands.json, has it: each flag below given, and
#     not undone by a later one.
#   - Both: no flag in an object's compile command that builds for a
#     newer CPU than the platform's oldest, nor, on x86, where a program
#     records none of it, the compiler's default (the Linux programs also
#     run on that CPU, under qemu: the cpu test);
#     no function of tiered's own code (OBJECTS, with the compiler's
#     -fstack-usage report beside each) allocates stack dynamically, where
#     GCC 12's stack protector on AArch64 misses an overflow (CVE-2023-4039).
#     On 32-bit x86 GCC pushes a call's arguments, and reports the pushes
#     as "dynamic,bounded": that alone is allowed there.
#
#   cmake -DREADELF=path -DOBJDUMP=path -DEXE=path -DOBJECT=path -DOBJECTS=paths [-DCOMMANDS=path]
#         [-DLIKE=path] [-DPIE=OFF] [-DRELR=ON] -P hardened.cmake

cmake_minimum_required(VERSION 3.25)

function(dump var)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out RESULT_VARIABLE status)
    if(NOT status STREQUAL "0" OR out STREQUAL "")
        message(FATAL_ERROR "${ARGN} failed: ${status}")
    endif()
    set(${var} "${out}" PARENT_SCOPE)
endfunction()

# Each path as the compile commands' are read: Ninja names the objects
# .../tiered.dir/./src/main.cpp.o.
set(objects "")
foreach(object IN LISTS OBJECTS)
    cmake_path(NORMAL_PATH object)
    list(APPEND objects "${object}")
endforeach()
set(OBJECTS "${objects}")
set(faults "")
set(x86_32 OFF)
dump(headers "${OBJDUMP}" -p -h "${EXE}")
if(headers MATCHES "file format pei-")
    set(flags DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE)
    if(headers MATCHES "file format pei-i386")
        set(x86_32 ON)
    else()
        list(APPEND flags HIGH_ENTROPY_VA)
    endif()
    foreach(flag IN LISTS flags)
        if(NOT headers MATCHES "\n[\t ]+${flag}\r?\n")
            list(APPEND faults "no ${flag}")
        endif()
    endforeach()
    if(NOT headers MATCHES " \\.reloc ")
        list(APPEND faults "no .reloc section")
    endif()
    set(flags "")
elseif(headers MATCHES "file format elf")
    dump(elf_header "${READELF}" -hW "${EXE}")
    if(elf_header MATCHES "\n +Machine: +Intel 80386\n")
        set(x86_32 ON)
    endif()
    if(DEFINED PIE AND NOT PIE)
        message(STATUS "${EXE} cannot be a static PIE with this toolchain (PIE=OFF): not checked")
    elseif(NOT elf_header MATCHES "\n +Type: +DYN ")
        list(APPEND faults "not position-independent")
    endif()
    if(RELR)
        dump(dynamic "${READELF}" -dW "${EXE}")
        if(NOT dynamic MATCHES "\\(RELR\\)")
            list(APPEND faults "no packed relative relocations (DT_RELR), which it was linked for")
        endif()
    endif()
    dump(segments "${READELF}" -lW "${EXE}")
    if(NOT segments MATCHES "\n +GNU_STACK +0x0+ [^\n]* RW  ")
        list(APPEND faults "an executable stack, or none said")
    endif()
    if(NOT segments MATCHES "\n +GNU_RELRO +0x[0-9a-f]+ 0x([0-9a-f]+) 0x[0-9a-f]+ 0x[0-9a-f]+ 0x([0-9a-f]+) ")
        list(APPEND faults "no read-only relocations")
    else()
        math(EXPR relro_start "0x${CMAKE_MATCH_1}")
        math(EXPR relro_end "0x${CMAKE_MATCH_1} + 0x${CMAKE_MATCH_2}")
        # The GOT, and the other sections of addresses that relocations
        # fill in and that nothing writes after: a program may have no
        # GOT at all (nothing reached through it), and these stand in its
        # place.
        dump(sections "${READELF}" -SW "${EXE}")
        set(relocated "\\.got|\\.got\\.plt|\\.init_array|\\.fini_array|\\.data\\.rel\\.ro|\\.dynamic")
        string(REGEX MATCHALL " (${relocated}) +[A-Z_]+ +[0-9a-f]+ [0-9a-f]+ [0-9a-f]+" covered "${sections}")
        set(names "")
        foreach(section IN LISTS covered)
            string(REGEX MATCH "(${relocated}) +[A-Z_]+ +([0-9a-f]+) [0-9a-f]+ ([0-9a-f]+)" _ "${section}")
            set(name "${CMAKE_MATCH_1}")
            list(APPEND names "${name}")
            math(EXPR start "0x${CMAKE_MATCH_2}")
            math(EXPR end "0x${CMAKE_MATCH_2} + 0x${CMAKE_MATCH_3}")
            if(start LESS relro_start OR end GREATER relro_end)
                list(APPEND faults "${name} stays writable")
            endif()
        endforeach()
        if(names STREQUAL "")
            list(APPEND faults "no section of relocated addresses for RELRO to cover, not even a .got")
        elseif(NOT ".got" IN_LIST names)
            list(JOIN names ", " names)
            message(STATUS "${EXE} has no .got: RELRO is checked to cover ${names}, in its place")
        endif()
    endif()

    dump(symbols "${READELF}" -hsnW "${OBJECT}")
    set(lto OFF)
    if(symbols MATCHES " __gnu_lto_slim\n")
        set(lto ON)
        message(STATUS "${OBJECT} holds only bytecode for link-time optimisation: the stack "
                       "protector and branch protection of tiered's own code cannot be judged "
                       "here (-ffat-lto-objects keeps code to judge)")
    else()
        # 32-bit x86's position-independent code calls a local stub.
        if(NOT symbols MATCHES " UND __stack_chk_fail(_local)?\n")
            list(APPEND faults "no stack protector in ${OBJECT}")
        endif()
        if(symbols MATCHES "Machine: +(Advanced Micro Devices X86-64|Intel 80386)"
           AND NOT symbols MATCHES "x86 feature: IBT, SHSTK")
            list(APPEND faults "no IBT and SHSTK marks in ${OBJECT}")
        elseif(symbols MATCHES "Machine: +AArch64" AND NOT symbols MATCHES "AArch64 feature: BTI, PAC")
            list(APPEND faults "no BTI and PAC marks in ${OBJECT}")
        endif()
    endif()
    # Each flag: its name, what it and the flags that would undo it look
    # like, and what the last of those must be.
    set(flags
        -fstack-protector-strong "^-f(no-)?stack-protector" "^-fstack-protector-(strong|all)$"
        -fstack-clash-protection "^-f(no-)?stack-clash-protection$" "^-fstack-clash-protection$"
        -D_FORTIFY_SOURCE=2 "^-[DU]_FORTIFY_SOURCE(=|$)" "^-D_FORTIFY_SOURCE=[23]$"
        -D_GLIBCXX_ASSERTIONS "^-[DU]_GLIBCXX_ASSERTIONS(=|$)" "^-D_GLIBCXX_ASSERTIONS(=1)?$"
        -Wformat "^-W(no-)?format(=[0-9])?$" "^-Wformat(=[12])?$"
        -Werror=format-security "^-W(no-)?(error=)?format-security$" "^-Werror=format-security$")
    if(elf_header MATCHES "Machine: +(Advanced Micro Devices X86-64|Intel 80386)")
        list(APPEND flags -fcf-protection "^-f(no-)?cf-protection(=|$)" "^-fcf-protection(=full)?$")
    elseif(elf_header MATCHES "Machine: +AArch64")
        list(APPEND flags -mbranch-protection=standard "^-mbranch-protection=" "^-mbranch-protection=standard$")
    endif()
    if(LIKE)
        dump(like_notes "${READELF}" -nW "${LIKE}")
        execute_process(COMMAND "${READELF}" -nW "${EXE}" OUTPUT_VARIABLE notes)
        foreach(marks "x86 feature: IBT, SHSTK" "AArch64 feature: BTI, PAC")
            if(like_notes MATCHES "${marks}" AND NOT notes MATCHES "${marks}")
                list(APPEND faults "no ${marks} in the program, which a program built as it is has")
            endif()
        endforeach()
    endif()
else()
    message(FATAL_ERROR "${OBJDUMP} shows neither a PE nor an ELF program")
endif()

if(COMMANDS)
    set(newer "^-m(arch|cpu|fpu)=|^-m(mmx|3dnow|sse|avx|fma|bmi|popcnt|lzcnt|f16c|aes|pclmul|sha|movbe|adx|rdrnd|rdseed|neon|crc|crypto)[0-9a-z._]*$")
    file(READ "${COMMANDS}" commands)
    string(JSON entries LENGTH "${commands}")
    set(compiled "")
    math(EXPR last "${entries} - 1")
    foreach(i RANGE ${last})
        string(JSON directory GET "${commands}" ${i} directory)
        string(JSON command GET "${commands}" ${i} command)
        separate_arguments(words UNIX_COMMAND "${command}")
        list(FIND words -o at)
        math(EXPR at "${at} + 1")
        list(GET words ${at} output)
        cmake_path(ABSOLUTE_PATH output BASE_DIRECTORY "${directory}" NORMALIZE)
        if(NOT output IN_LIST OBJECTS)
            continue()
        endif()
        list(APPEND compiled "${output}")
        list(GET words 0 compiler)
        # The toolchain's defaults are its platform's oldest CPU: a flag that
        # names a CPU or adds instructions builds for a newer one (-mtune
        # only orders the instructions, and is left alone).
        foreach(word IN LISTS words)
            if(word MATCHES "${newer}")
                list(APPEND faults "${word} in the compile command of ${output}, for a newer CPU than its platform's oldest")
            endif()
        endforeach()
        list(LENGTH flags n)
        foreach(f RANGE 0 ${n} 3)
            if(f EQUAL n)
                break()
            endif()
            math(EXPR f1 "${f} + 1")
            math(EXPR f2 "${f} + 2")
            list(GET flags ${f} flag)
            list(GET flags ${f1} family)
            list(GET flags ${f2} good)
            set(given "")
            foreach(word IN LISTS words)
                if(word MATCHES "${family}")
                    set(given "${word}")
                endif()
            endforeach()
            if(given STREQUAL "")
                list(APPEND faults "no ${flag} in the compile command of ${output}")
            elseif(NOT given MATCHES "${good}")
                list(APPEND faults "${flag} undone by ${given} in the compile command of ${output}")
            endif()
        endforeach()
    endforeach()
    foreach(object IN LISTS OBJECTS)
        if(object MATCHES "\\.cpp\\.(o|obj)$" AND NOT object IN_LIST compiled)
            list(APPEND faults "no compile command for ${object} in ${COMMANDS}")
        endif()
    endforeach()
    # An x86 program records nothing of the CPU that it was built for: what
    # the compiler builds for unasked must be the platform's oldest too.
    if(compiled AND headers MATCHES "file format (elf64-x86-64|pei-x86-64|elf32-i386|pei-i386)\n")
        set(oldest x86-64)
        if(x86_32)
            set(oldest "i686|pentiumpro")
        endif()
        execute_process(COMMAND "${compiler}" -Q --help=target OUTPUT_VARIABLE target)
        string(REGEX MATCH "(^|\n)[ \t]+-march=[ \t]+([^ \t\n]*)" _ "${target}")
        set(default "${CMAKE_MATCH_2}")
        if(NOT default MATCHES "^(${oldest})$")
            list(APPEND faults "${compiler} builds for -march=${default} unasked, where the platform's oldest CPU is ${oldest}")
        endif()
    endif()
else()
    message(STATUS "no compile commands given (COMMANDS): the flags that leave no mark in the code are not checked")
endif()
foreach(object IN LISTS OBJECTS)
    string(REGEX REPLACE "\\.(o|obj)$" ".su" report "${object}")
    if(lto OR NOT object MATCHES "\\.cpp\\.(o|obj)$") # a resource, say
    elseif(NOT EXISTS "${report}")
        list(APPEND faults "no stack usage report ${report}")
    else()
        file(STRINGS "${report}" dynamic REGEX "\tdynamic")
        if(x86_32)
            list(FILTER dynamic EXCLUDE REGEX "\tdynamic,bounded$")
        endif()
        foreach(line IN LISTS dynamic)
            string(REGEX REPLACE "\t.*" "" function "${line}")
            list(APPEND faults "dynamic stack allocation in ${function}")
        endforeach()
    endif()
endforeach()

if(faults)
    list(JOIN faults "; " faults)
    message(FATAL_ERROR "${EXE} is not hardened: ${faults}")
endif()
