# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# What `cmake --install` puts in place, in two components: runtime (the
# program, its README, Windows' own on Windows, and, on Unix, its man
# page, uncompressed for the packager to compress as its system wants)
# and licence (LICENSE), which distributions that keep licences
# elsewhere leave out.

include(GNUInstallDirs)
# Within another project, DOCDIR carries that project's name.
if(PROJECT_IS_TOP_LEVEL)
    set(tiered_docdir "${CMAKE_INSTALL_DOCDIR}")
else()
    set(tiered_docdir "${CMAKE_INSTALL_DATAROOTDIR}/doc/tiered")
endif()
option(TIERED_INSTALL_LICENSE "Install LICENSE beside the README" ON)

install(TARGETS tiered COMPONENT runtime)
# Windows has a README of its own, whose commands are cmd's and PowerShell's.
if(WIN32)
    install(FILES packaging/windows/README.txt DESTINATION "${tiered_docdir}" COMPONENT runtime)
else()
    install(FILES README.md DESTINATION "${tiered_docdir}" COMPONENT runtime)
endif()
if(TIERED_INSTALL_LICENSE)
    install(FILES LICENSE DESTINATION "${tiered_docdir}" COMPONENT licence)
endif()
if(UNIX)
    install(FILES "${PROJECT_BINARY_DIR}/tiered.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT runtime)
endif()
