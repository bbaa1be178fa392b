# What a static tiered holds besides its own code, read off the build
# machine's Debian packages: the packages that gave the libraries linked
# in, their copyright files, and the licence texts that those name.
#
# Sets tiered_toolchain (the Debian packages that make the build, a
# "name (= version)" line each) and tiered_built_using (the source
# packages whose code the program holds, as a Built-Using field), and
# writes into ${notices} the .deb's copyright file and, for a static
# program, the archives' NOTICE and third-party/: the copyright files of
# those source packages and the licence texts they name.

set(notices "${PROJECT_BINARY_DIR}/notices")
set(tiered_toolchain "")
set(tiered_built_using "")
set(tiered_third_party "")
set(tiered_third_party_copyrights "")

find_program(TIERED_DPKG_QUERY dpkg-query)
mark_as_advanced(TIERED_DPKG_QUERY)

# The Debian package that installed path, or nothing.
function(tiered_owner path var)
    set(owner "")
    if(TIERED_DPKG_QUERY AND EXISTS "${path}")
        file(REAL_PATH "${path}" real)
        execute_process(COMMAND "${TIERED_DPKG_QUERY}" -S "${real}"
                        OUTPUT_VARIABLE out RESULT_VARIABLE status ERROR_QUIET)
        if(status EQUAL 0 AND out MATCHES "^([^:, ]+)")
            set(owner "${CMAKE_MATCH_1}")
        endif()
    endif()
    set(${var} "${owner}" PARENT_SCOPE)
endfunction()

# field of package, as dpkg-query -f formats it.
function(tiered_package_field package format var)
    execute_process(COMMAND "${TIERED_DPKG_QUERY}" -W "-f=${format}" "${package}"
                    OUTPUT_VARIABLE out ERROR_QUIET)
    set(${var} "${out}" PARENT_SCOPE)
endfunction()

if(TIERED_DPKG_QUERY AND NOT MSVC)
    # The libraries that a static link takes from the toolchain.
    if(MINGW)
        set(libraries libstdc++.a libgcc.a libgcc_eh.a libmingw32.a libmingwex.a libmsvcrt.a libwinpthread.a crt2.o)
    else()
        set(libraries libstdc++.a libgcc.a libgcc_eh.a libc.a)
    endif()

    set(tools "${CMAKE_CXX_COMPILER}" "${CMAKE_LINKER}" "${CMAKE_COMMAND}")
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-prog-name=cc1plus
                    OUTPUT_VARIABLE cc1plus OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND tools "${cc1plus}")
    if(CMAKE_RC_COMPILER)
        list(APPEND tools "${CMAKE_RC_COMPILER}")
    endif()

    set(library_packages "")
    foreach(library IN LISTS libraries)
        execute_process(COMMAND "${CMAKE_CXX_COMPILER}" "-print-file-name=${library}"
                        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        tiered_owner("${path}" package)
        list(APPEND library_packages ${package})
    endforeach()
    set(tool_packages "")
    foreach(tool IN LISTS tools)
        if(NOT IS_ABSOLUTE "${tool}")
            find_program(tool_path "${tool}" NO_CACHE)
            set(tool "${tool_path}")
            unset(tool_path)
        endif()
        tiered_owner("${tool}" package)
        list(APPEND tool_packages ${package})
    endforeach()
    list(REMOVE_DUPLICATES library_packages)
    list(APPEND tool_packages ${library_packages})
    list(REMOVE_DUPLICATES tool_packages)
    list(SORT tool_packages)

    foreach(package IN LISTS tool_packages)
        tiered_package_field("${package}" [[${Package} (= ${Version})]] line)
        string(APPEND tiered_toolchain " ${line}\n")
    endforeach()

    set(built_using "")
    foreach(package IN LISTS library_packages)
        tiered_package_field("${package}" [[${source:Package} (= ${source:Version})]] source)
        if(NOT source IN_LIST built_using)
            list(APPEND built_using "${source}")
            string(REGEX REPLACE " .*" "" name "${source}")
            file(REAL_PATH "/usr/share/doc/${package}/copyright" copyright)
            if(EXISTS "${copyright}")
                list(APPEND tiered_third_party "${name}")
                list(APPEND tiered_third_party_copyrights "${copyright}")
            endif()
        endif()
    endforeach()
    list(SORT built_using)
    list(JOIN built_using ", " tiered_built_using)
endif()

if(TIERED_STATIC AND NOT tiered_third_party)
    message(WARNING "No Debian package was found for the libraries that tiered links statically: "
                    "the packages will not carry their notices.")
endif()

file(REMOVE_RECURSE "${notices}")
file(READ LICENSE licence)
file(WRITE "${notices}/copyright" "tiered ${PROJECT_VERSION}\n\n${licence}")
if(TIERED_STATIC AND tiered_third_party)
    set(licences "")
    set(appended "")
    foreach(name copyright IN ZIP_LISTS tiered_third_party tiered_third_party_copyrights)
        configure_file("${copyright}" "${notices}/third-party/${name}.copyright" COPYONLY)
        file(READ "${copyright}" text)
        string(APPEND appended "\n---- ${name}: ${copyright}\n\n${text}")
        string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" named "${text}")
        list(APPEND licences ${named})
    endforeach()
    list(REMOVE_DUPLICATES licences)
    foreach(path IN LISTS licences)
        if(EXISTS "${path}")
            get_filename_component(name "${path}" NAME)
            configure_file("${path}" "${notices}/third-party/common-licenses/${name}" COPYONLY)
        endif()
    endforeach()
    string(REPLACE ", " "\n  " sources "  ${tiered_built_using}")
    set(relink "")
    if(tiered_built_using MATCHES "(^|, )glibc ")
        set(relink [[


Relinking.  The GNU C Library is under the GNU LGPL, which lets you link
tiered with a changed version of it: build tiered from its sources as its
README says, with the changed static library (libc.a) in the place of the
toolchain's own, or named to the linker through CMAKE_EXE_LINKER_FLAGS.]])
    endif()
    set(held [[
The program is linked statically: besides tiered's own code it holds code
of the runtime libraries of the toolchain that built it, each under its
own licence, from these Debian source packages:

]])
    set(sourcing [[

Sources.  tiered's sources, and the commands that build it, are those of
its release; its build record (the .buildinfo file beside the packages)
names the commit and the toolchain.  The libraries' sources are Debian's
source packages of the versions above, in the Debian archive.]])
    file(WRITE "${notices}/NOTICE"
        "tiered ${PROJECT_VERSION}\n\ntiered's own code is under the MIT licence, in LICENSE.\n\n"
        "${held}${sources}\n\nTheir copyright files, as Debian ships them, are in third-party/;\n"
        "the licence texts that those name in /usr/share/common-licenses are in\n"
        "third-party/common-licenses/.\n${sourcing}${relink}\n")
    file(APPEND "${notices}/copyright"
        "\n${held}${sources}\n\nThey are this package's Built-Using.  Their copyright files follow, as\n"
        "Debian ships them; the licences they name are in /usr/share/common-licenses.\n"
        "${sourcing}${relink}\n${appended}")
endif()
