# The packages: a .tar.gz and a .deb on Linux, a .zip on Windows, each with
# its .sha256, a build record (.buildinfo) beside them, and the same bytes
# from the same sources and toolchain wherever and whenever they are built.

set(CPACK_PACKAGE_VENDOR "The tiered developers")
set(CPACK_PACKAGE_DESCRIPTION [[tiered reads one whole number from standard input, multiplies it by the
factor of its tier of ten (1.8, 1.5, 1.2 or none) and prints the result
with two decimals.]])
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_CHECKSUM SHA256)
# Modes as the packages expect them, whatever the umask.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/cpack-pre-build.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/cpack-post-build.cmake")
# Defaults that a -D on the command line overrides.
if(NOT DEFINED CPACK_STRIP_FILES)
    set(CPACK_STRIP_FILES ON)
endif()
if(NOT DEFINED CPACK_GENERATOR)
    if(WIN32)
        set(CPACK_GENERATOR ZIP)
    else()
        set(CPACK_GENERATOR TGZ DEB)
    endif()
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
    # tiered-VERSION-Linux is the x86-64 archive's name.
    set(CPACK_SYSTEM_NAME Linux-aarch64)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_CONTACT "The tiered developers <tiered@example.org>"
    CACHE STRING "Maintainer of the Debian package")
if(TIERED_STATIC)
    # A static tiered depends on nothing, and says whose code it holds.
    set(CPACK_TIERED_STATIC ON)
    set(CPACK_TIERED_BUILT_USING "${tiered_built_using}")
else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# Read by cpack for each generator: what each package holds, the time of
# the sources, the Debian changelog and the build record.
find_package(Git QUIET)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/cpack-generator.cmake")
set(CPACK_TIERED_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_TIERED_BINARY_DIR "${PROJECT_BINARY_DIR}")
set(CPACK_TIERED_GIT "${GIT_EXECUTABLE}")
set(CPACK_TIERED_GZIP "${TIERED_GZIP}")
set(CPACK_TIERED_TOOLCHAIN "${tiered_toolchain}")
set(CPACK_TIERED_ARCHITECTURE "${CMAKE_SYSTEM_NAME} ${CMAKE_SYSTEM_PROCESSOR}, built on ${CMAKE_HOST_SYSTEM_NAME} ${CMAKE_HOST_SYSTEM_PROCESSOR}")

# Packing reads the time again, for the commit it packs; say now if it
# will have none.
include(cmake/source-date.cmake)
tiered_source("${PROJECT_SOURCE_DIR}" "${GIT_EXECUTABLE}" epoch commit)
if(epoch STREQUAL "")
    message(WARNING
        "Neither git nor an export of a commit tells the sources' time, and SOURCE_DATE_EPOCH "
        "is not set: the packages will carry the date 2026-12-20 and say no commit.  Install "
        "git, or set SOURCE_DATE_EPOCH, for packages that others can make again byte for byte.")
endif()

include(CPack)
