# The locking lane (label "locks", `make test-locks`): a stress case of a test program by itself
# and, where valgrind is installed, under drd, which runs the threads one at a time and reports
# every access to shared memory that no lock or kernel wait orders. The kernel tells drd what its
# critical sections and waits mean (platform/kernel/valgrind_sync.h), so any report fails the
# test; locks.supp holds the reports that are not races, each with its reason.
#
# Only drd: helgrind 3.19 cannot follow i386 threads on this glibc at all. It misses the versioned
# pthread_create and pthread_cond_wait, so a join of any thread ends in its own assertion
# (hg_main.c:5379, "found") and every condition-variable wait looks like a mutex kept by the
# waiter; a five-line std::thread program fails the same way, a 64-bit one does not.
#
# Valgrind's allocator aligns to 8 bytes on i386, the engine's objects want 16.
find_program(VALGRIND valgrind)
set(LOCKS_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/locks.supp)
# drd runs about a hundred times slower: its runs make this share of the calls.
set(LOCK_STRESS_DRD_PERCENT 10)

# add_lock_test(NAME PROGRAM GTEST_FILTER [DISABLED|DRD_DISABLED]): NAME and, with valgrind,
# NAME_drd; DISABLED turns both off, DRD_DISABLED only the drd run.
function(add_lock_test name program filter)
  add_test(NAME ${name} COMMAND ${program} --gtest_also_run_disabled_tests --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES LABELS locks TIMEOUT 120
    ENVIRONMENT "CE_BUILD_DIR=${CMAKE_BINARY_DIR}")
  if(VALGRIND)
    add_test(NAME ${name}_drd COMMAND ${VALGRIND} --tool=drd --alignment=16 --error-exitcode=99
      --suppressions=${LOCKS_SUPPRESSIONS} $<TARGET_FILE:${program}> --gtest_also_run_disabled_tests --gtest_filter=${filter})
    # Valgrind cannot run a program built with AddressSanitizer: make test-asan leaves it out.
    set_tests_properties(${name}_drd PROPERTIES LABELS "locks;not_sanitized" TIMEOUT 300
      ENVIRONMENT "CE_BUILD_DIR=${CMAKE_BINARY_DIR};LX_LOCK_STRESS_PERCENT=${LOCK_STRESS_DRD_PERCENT}")
  endif()
  if(ARGV3 STREQUAL "DISABLED")
    set_tests_properties(${name} PROPERTIES DISABLED TRUE)
  endif()
  if(VALGRIND AND (ARGV3 STREQUAL "DISABLED" OR ARGV3 STREQUAL "DRD_DISABLED"))
    set_tests_properties(${name}_drd PROPERTIES DISABLED TRUE)
  endif()
endfunction()
