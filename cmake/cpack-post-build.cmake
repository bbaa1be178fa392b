# Run by cpack once a package is made, before its checksum: a .deb's
# members get the mode rw-r--r--, not the one the umask gave the files
# they were made from.  The mode is 8 characters at byte 40 of each 60-byte
# member header of the ar archive.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE "${package}" size)
    set(at 8) # after "!<arch>\n"
    while(at LESS size)
        file(READ "${package}" header OFFSET ${at} LIMIT 60)
        string(SUBSTRING "${header}" 40 8 mode)
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        if(NOT mode STREQUAL "100644  ")
            math(EXPR mode_at "${at} + 40")
            execute_process(
                COMMAND sh -c "printf '100644  ' | dd of=\"$1\" bs=1 seek=$2 conv=notrunc 2>/dev/null"
                        sh "${package}" ${mode_at}
                RESULT_VARIABLE status
            )
            if(NOT status EQUAL 0)
                message(FATAL_ERROR "cannot set the mode of a member of ${package}")
            endif()
        endif()
        math(EXPR at "${at} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
