# Read by cpack before each generator runs (CPACK_PROJECT_CONFIG_FILE).

# The .deb carries Debian's copyright file in place of LICENSE, and a
# changelog and a lintian override that the archives do without.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(components runtime deb)
else()
    set(components runtime licence)
endif()
set(CPACK_INSTALL_CMAKE_PROJECTS "")
foreach(component IN LISTS components)
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_TIERED_BINARY_DIR};tiered;${component};/")
endforeach()

# For strip and the archive writers that cpack runs: the sources' time, and
# UTC for the ZIP's local file times.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_TIERED_EPOCH}")
set(ENV{TZ} UTC0)
