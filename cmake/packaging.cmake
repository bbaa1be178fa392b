# The packages: a .tar.gz and a .deb on Linux, a .zip on Windows, each with
# its .sha256, and the same bytes from the same sources wherever and
# whenever they are built.

set(CPACK_PACKAGE_VENDOR "The tiered developers")
set(CPACK_PACKAGE_DESCRIPTION [[tiered reads one whole number from standard input, multiplies it by the
factor of its tier of ten (1.8, 1.5, 1.2 or none) and prints the result
with two decimals.]])
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
# Modes as the packages expect them, whatever the umask.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/cpack-pre-build.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/cpack-post-build.cmake")
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR TGZ DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A static tiered depends on nothing; a dynamic one on what it links.
if(NOT TIERED_STATIC)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# Read by cpack for each generator: what each package holds, and the time
# and time zone that the archives record.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/cpack-generator.cmake")
set(CPACK_TIERED_BINARY_DIR "${PROJECT_BINARY_DIR}")
set(CPACK_TIERED_EPOCH "${tiered_epoch}")

include(CPack)
