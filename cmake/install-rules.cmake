# What `cmake --install` puts in place, in three components: runtime (the
# program, its README and, on Unix, its man page), licence (LICENSE), and
# deb, which only the Debian package asks for (the licence as Debian's
# copyright file, a Debian changelog and a lintian override).

include(GNUInstallDirs)
set(tiered_docdir "${CMAKE_INSTALL_DATADIR}/doc/tiered")

install(TARGETS tiered COMPONENT runtime)
install(FILES README.md DESTINATION "${tiered_docdir}" COMPONENT runtime)
install(FILES LICENSE DESTINATION "${tiered_docdir}" COMPONENT licence)

# The time that the packages give their files: the last commit's, unless
# SOURCE_DATE_EPOCH says otherwise, so that a build depends on the sources
# alone; outside a git checkout, the day this version was released.
set(tiered_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(tiered_epoch STREQUAL "")
    find_package(Git QUIET)
    if(Git_FOUND)
        execute_process(
            COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
            OUTPUT_VARIABLE tiered_epoch
            OUTPUT_STRIP_TRAILING_WHITESPACE
            ERROR_QUIET
        )
    endif()
endif()
if(NOT tiered_epoch MATCHES "^[0-9]+$")
    set(tiered_epoch 1797724800) # 2026-12-20
endif()

if(UNIX)
    # Compressed as Debian wants them, with neither name nor time inside.
    find_program(TIERED_GZIP gzip REQUIRED)
    mark_as_advanced(TIERED_GZIP)
    function(tiered_gzip name)
        add_custom_command(
            OUTPUT "${name}.gz"
            COMMAND "${TIERED_GZIP}" -9 -n -f -k "${name}"
            DEPENDS "${PROJECT_BINARY_DIR}/${name}"
            WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
            VERBATIM
        )
    endfunction()

    configure_file(doc/tiered.1 tiered.1 COPYONLY)
    tiered_gzip(tiered.1)

    set(CPACK_PACKAGE_CONTACT "The tiered developers <tiered@example.org>"
        CACHE STRING "Maintainer of the Debian package")
    # string(TIMESTAMP) tells the time of SOURCE_DATE_EPOCH where it is set.
    set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} "${tiered_epoch}")
    string(TIMESTAMP tiered_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
    configure_file(packaging/deb/changelog.in changelog @ONLY)
    tiered_gzip(changelog)

    add_custom_target(tiered_docs ALL DEPENDS "${PROJECT_BINARY_DIR}/tiered.1.gz" "${PROJECT_BINARY_DIR}/changelog.gz")

    install(FILES "${PROJECT_BINARY_DIR}/tiered.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT runtime)
    install(FILES packaging/deb/copyright "${PROJECT_BINARY_DIR}/changelog.gz"
            DESTINATION "${tiered_docdir}" COMPONENT deb EXCLUDE_FROM_ALL)
    install(FILES packaging/deb/lintian-overrides DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
            RENAME tiered COMPONENT deb EXCLUDE_FROM_ALL)
endif()
