# What a static tiered holds besides its own code, read off the build
# machine's Debian packages: the packages that gave the libraries linked
# in, their copyright files, and the licence texts that those name.
#
# Sets tiered_toolchain (the Debian packages that make the build, a
# "name (= version)" line each), tiered_built_using (the source packages
# whose code the program holds, as a Built-Using field) and
# tiered_third_party with tiered_third_party_copyrights (those source
# packages' names, and the copyright file of each).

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

set(tiered_toolchain "")
foreach(package IN LISTS tool_packages)
    tiered_package_field("${package}" [[${Package} (= ${Version})]] line)
    string(APPEND tiered_toolchain " ${line}\n")
endforeach()

set(built_using "")
set(tiered_third_party "")
set(tiered_third_party_copyrights "")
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

if(TIERED_STATIC AND NOT tiered_third_party)
    message(WARNING "No Debian package was found for the libraries that tiered links statically: "
                    "the packages will not carry their notices.")
endif()
