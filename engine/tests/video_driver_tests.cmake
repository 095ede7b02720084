# The driver object's tests, part of engine_tests, and the recording device driver they run
# against (LXFakeDDI.dll, laid into the test modules).
add_ce_module(lx_fake_ddi FILE LXFakeDDI.dll
  SOURCES ${CMAKE_SOURCE_DIR}/engine/tests/fake_ddi/fake_ddi.cpp
  OUTPUT_DIR ${CMAKE_BINARY_DIR}/test-modules)
# Test sources only: engine_tests already builds every product source (engine/tests/CMakeLists.txt).
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/video_driver_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/transform_test.cpp ${CMAKE_SOURCE_DIR}/engine/tests/frame_buffer_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/transfer_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/refresh_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/overlay_draw_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/overlay_threads_test.cpp)
# The internal display's system settings, power announcement and start-up hooks.
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/internal_display_settings_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/internal_display_power_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/internal_display_activation_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/internal_display_device_test.cpp)
# Its whole-device cases boot the product over the panel's own driver.
add_dependencies(engine_tests hlxddi rom_ddi)
# The escape interface: each code's behaviour, and the callers' buffers against all of them.
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/escape_driver_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/escape_hardening_test.cpp)
target_include_directories(engine_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/engine/tests)
add_dependencies(engine_tests lx_fake_ddi)
# The engine's process-wide state, each case in a process of its own.
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/engine_callbacks_test.cpp)
# The overlay stress test by itself and under drd's serialised scheduling (label "locks":
# ctest -L locks); it fails on a deadlock or a wrong glass. drd's race reports stay in the log
# only: the kernel's critical sections take their owner word atomically, which drd cannot see
# as a lock. Helgrind 3.19 stops on an assertion of its own in the kernel's condition-variable
# waits. Valgrind's allocator aligns to 8 bytes on i386, the engine's objects want 16.
set(OVERLAY_STRESS --gtest_filter=OverlayThreadTest.Stress*)
add_test(NAME overlay_stress COMMAND engine_tests ${OVERLAY_STRESS})
set(OVERLAY_LOCK_TESTS overlay_stress)
find_program(VALGRIND valgrind)
if(VALGRIND)
  add_test(NAME overlay_stress_drd COMMAND ${VALGRIND} --tool=drd --alignment=16
    --suppressions=${CMAKE_CURRENT_SOURCE_DIR}/overlay_locks.supp $<TARGET_FILE:engine_tests> ${OVERLAY_STRESS})
  list(APPEND OVERLAY_LOCK_TESTS overlay_stress_drd)
endif()
set_tests_properties(${OVERLAY_LOCK_TESTS} PROPERTIES LABELS locks TIMEOUT 600
  ENVIRONMENT "CE_BUILD_DIR=${CMAKE_BINARY_DIR}")
if(VALGRIND)
  # Valgrind cannot run a program built with AddressSanitizer: make test-asan leaves it out.
  set_tests_properties(overlay_stress_drd PROPERTIES LABELS "locks;not_sanitized")
endif()
# Keys and stylus samples on a virtual screen.
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/input_callbacks_test.cpp)
