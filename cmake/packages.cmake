# The target 'packages': packaging/release.sh makes this release's packages
# from a staged install of this build, and its build record.  They are
# Debian's kind of package, made with Debian's tools, on Debian.

if(MSVC OR NOT CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
    message(FATAL_ERROR "TIERED_PACKAGES makes its packages with Debian's tools, on Linux with GCC or Clang")
endif()
if(WIN32)
    set(system win64)
    set(deb "")
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|amd64)$")
    set(system Linux)
    set(deb amd64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(system Linux-aarch64)
    set(deb arm64)
else()
    message(FATAL_ERROR "TIERED_PACKAGES knows no package name for ${CMAKE_SYSTEM_PROCESSOR}")
endif()

# The packages name the libraries whose code the program holds as the
# link map shows them, not as a list of names guesses them.
target_link_options(tiered PRIVATE "LINKER:-Map=${PROJECT_BINARY_DIR}/tiered.map")

set(ninja "")
if(CMAKE_GENERATOR MATCHES "Ninja")
    set(ninja "${CMAKE_MAKE_PROGRAM}")
endif()
add_custom_target(packages
    COMMAND sh "${PROJECT_SOURCE_DIR}/packaging/release.sh"
            "--build=${PROJECT_BINARY_DIR}" "--version=${PROJECT_VERSION}" "--system=${system}" "--deb=${deb}"
            "--static=$<IF:$<BOOL:${TIERED_STATIC}>,ON,OFF>" "--cxx=${CMAKE_CXX_COMPILER}" "--rc=${CMAKE_RC_COMPILER}"
            "--ninja=${ninja}" "--strip=${CMAKE_STRIP}" "--cmake=${CMAKE_COMMAND}" "--cmake-root=${CMAKE_ROOT}"
    VERBATIM
)
add_dependencies(packages tiered)
