# What `cmake --install` puts in place, in three components: runtime (the
# program, its README and, on Unix, its man page), licence (LICENSE and,
# for a static program, the notices of the libraries linked into it), and
# deb, which only the Debian package asks for (all of those notices as
# Debian's copyright file, a changelog that cpack writes, and for a static
# program a lintian override).

include(GNUInstallDirs)
set(tiered_docdir "${CMAKE_INSTALL_DATADIR}/doc/tiered")

install(TARGETS tiered COMPONENT runtime)
install(FILES README.md DESTINATION "${tiered_docdir}" COMPONENT runtime)
install(FILES LICENSE DESTINATION "${tiered_docdir}" COMPONENT licence)

# The notices: NOTICE and third-party/ for the archives, copyright for the
# .deb, made from LICENSE and the toolchain's own copyright files.
set(notices "${PROJECT_BINARY_DIR}/notices")
file(REMOVE_RECURSE "${notices}")
file(READ LICENSE licence)
set(tiered_third_party "")
set(tiered_third_party_copyrights "")
set(tiered_built_using "")
set(tiered_toolchain "")
if(NOT MSVC)
    include(cmake/notices.cmake)
endif()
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
    install(FILES "${notices}/NOTICE" DESTINATION "${tiered_docdir}" COMPONENT licence)
    install(DIRECTORY "${notices}/third-party" DESTINATION "${tiered_docdir}" COMPONENT licence)
endif()

if(UNIX)
    # Compressed as Debian wants them, with neither name nor time inside.
    find_program(TIERED_GZIP gzip REQUIRED)
    mark_as_advanced(TIERED_GZIP)
    add_custom_command(
        OUTPUT tiered.1.gz
        COMMAND "${TIERED_GZIP}" -9 -n -f -k tiered.1
        DEPENDS "${PROJECT_BINARY_DIR}/tiered.1"
        WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
        VERBATIM
    )
    add_custom_target(tiered_man ALL DEPENDS "${PROJECT_BINARY_DIR}/tiered.1.gz")
    install(FILES "${PROJECT_BINARY_DIR}/tiered.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT runtime)

    install(FILES "${notices}/copyright" "${PROJECT_BINARY_DIR}/changelog.gz"
            DESTINATION "${tiered_docdir}" COMPONENT deb EXCLUDE_FROM_ALL)
    if(TIERED_STATIC)
        install(FILES packaging/deb/lintian-overrides DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
                RENAME tiered COMPONENT deb EXCLUDE_FROM_ALL)
    endif()
endif()
