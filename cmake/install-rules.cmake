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
# .deb.
include(cmake/notices.cmake)
if(EXISTS "${notices}/NOTICE")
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
