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

# The time of the sources as they are now, not when they were configured:
# the archives' file times, and the date of the changelog and the record.
include("${CMAKE_CURRENT_LIST_DIR}/source-date.cmake")
tiered_source("${CPACK_TIERED_SOURCE_DIR}" "${CPACK_TIERED_GIT}" epoch commit)
if(epoch STREQUAL "")
    set(epoch 1797724800) # 2026-12-20, this version's release
endif()
if(commit STREQUAL "")
    set(commit unknown)
endif()
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
# UTC for the ZIP's local file times.
set(ENV{TZ} UTC0)
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP iso_date "%Y-%m-%dT%H:%M:%SZ" UTC)

if(CPACK_GENERATOR STREQUAL "DEB")
    # A static tiered depends on nothing, as it should: CPack's status line
    # saying that the package will have no dependencies would only alarm.
    if(CPACK_TIERED_STATIC)
        set(CMAKE_MESSAGE_LOG_LEVEL NOTICE)
    endif()
    # CPack has no variable for Built-Using: the field goes on a line of
    # its own after Source.
    if(CPACK_TIERED_BUILT_USING)
        set(CPACK_DEBIAN_PACKAGE_SOURCE "tiered\nBuilt-Using: ${CPACK_TIERED_BUILT_USING}")
    endif()
    configure_file("${CPACK_TIERED_SOURCE_DIR}/packaging/deb/changelog.in"
                   "${CPACK_TIERED_BINARY_DIR}/changelog" @ONLY)
    execute_process(
        COMMAND "${CPACK_TIERED_GZIP}" -9 -n -f -k changelog
        WORKING_DIRECTORY "${CPACK_TIERED_BINARY_DIR}"
        RESULT_VARIABLE status
    )
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip of the changelog failed: ${status}")
    endif()
endif()

# The build record: what made these packages, so that anyone can make
# them again with the same toolchain and compare.
set(record "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.buildinfo")
file(WRITE "${record}"
    "Source: tiered\n"
    "Version: ${CPACK_PACKAGE_VERSION}\n"
    "Commit: ${commit}\n"
    "Commit-Time: ${epoch} (${iso_date})\n"
    "Architecture: ${CPACK_TIERED_ARCHITECTURE}\n"
    "Build-Tools:\n${CPACK_TIERED_TOOLCHAIN}")
if(CPACK_TIERED_BUILT_USING)
    file(APPEND "${record}" "Built-Using: ${CPACK_TIERED_BUILT_USING}\n")
endif()
file(SHA256 "${record}" sum)
get_filename_component(name "${record}" NAME)
file(WRITE "${record}.sha256" "${sum}  ${name}\n")
