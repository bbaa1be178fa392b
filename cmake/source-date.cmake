# tiered_source(SOURCE_DIR GIT EPOCH_VAR COMMIT_VAR): the time and commit of
# the sources, which the packages record; both empty where none is known.
#   - SOURCE_DATE_EPOCH, if set, is the time;
#   - an export made by git archive has both in packaging/source-commit,
#     which git's export-subst attribute fills in;
#   - a git checkout has its last commit.  Git refuses a checkout owned by
#     another user unless told it is safe; the build runs this tree's own
#     code anyway, so trusting its git adds nothing.
function(tiered_source source_dir git epoch_var commit_var)
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(commit "")
    file(READ "${source_dir}/packaging/source-commit" exported)
    if(exported MATCHES "^([0-9a-f]+) ([0-9]+)")
        set(commit "${CMAKE_MATCH_1}")
        if(epoch STREQUAL "")
            set(epoch "${CMAKE_MATCH_2}")
        endif()
    elseif(git AND EXISTS "${source_dir}/.git")
        file(REAL_PATH "${source_dir}" top)
        execute_process(
            COMMAND "${git}" -c "safe.directory=${top}" -C "${top}" log -1 --format=%H%n%ct
            OUTPUT_VARIABLE log
            RESULT_VARIABLE status
            ERROR_QUIET
        )
        if(status EQUAL 0 AND log MATCHES "^([0-9a-f]+)\n([0-9]+)")
            set(commit "${CMAKE_MATCH_1}")
            if(epoch STREQUAL "")
                set(epoch "${CMAKE_MATCH_2}")
            endif()
        endif()
    endif()
    if(NOT epoch MATCHES "^[0-9]+$")
        set(epoch "")
    endif()
    set(${epoch_var} "${epoch}" PARENT_SCOPE)
    set(${commit_var} "${commit}" PARENT_SCOPE)
endfunction()
