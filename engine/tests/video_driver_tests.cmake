# The driver object's tests, part of engine_tests, and the recording device driver they run
# against (LXFakeDDI.dll, laid into the test modules).
add_ce_module(lx_fake_ddi FILE LXFakeDDI.dll
  SOURCES ${CMAKE_SOURCE_DIR}/engine/tests/fake_ddi/fake_ddi.cpp
  OUTPUT_DIR ${CMAKE_BINARY_DIR}/test-modules)
# Test sources only: engine_tests already builds every product source (engine/tests/CMakeLists.txt).
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/video_driver/tests/video_driver_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/transform/tests/transform_test.cpp ${CMAKE_SOURCE_DIR}/engine/frame_buffer/tests/frame_buffer_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/transfer/tests/transfer_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/refresh/tests/refresh_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/overlay/tests/overlay_draw_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/overlay/tests/overlay_threads_test.cpp)
# Its whole-device cases boot the product over the panel's own driver.
add_dependencies(engine_tests hlxddi rom_ddi)
# The escape interface: each code's behaviour, and the callers' buffers against all of them.
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/escape/tests/escape_driver_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/escape/tests/escape_hardening_test.cpp)
target_include_directories(engine_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/engine/tests)
add_dependencies(engine_tests lx_fake_ddi)
# The engine's process-wide state, each case in a process of its own.
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/engine_callbacks_test.cpp)
# The locking lane (ctest -L locks, valgrind/locks.cmake): the overlay stress test, escapes while
# the stylus and keys move the view, and the stylus and keys while GWES draws and while it disables
# and enables the screen; each fails on a deadlock or a wrong result, its drd run also on any
# unexplained report.
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/lock_stress_test.cpp)
include(${CMAKE_SOURCE_DIR}/valgrind/locks.cmake)
add_lock_test(overlay_stress engine_tests OverlayThreadTest.Stress*)
# The escape storm's drd run used to report, about one run in ten, a fresh allocation against an
# earlier segment of the test thread loading the language library (a failed activation showed the
# reset message then); it has not come back since activation asks for the reset without one, nor
# has the unlocked read of the view it also found. The loader report itself is not understood.
add_lock_test(escape_stress engine_tests LockStress.EscapesFromGwes*)
add_lock_test(input_stress engine_tests LockStress.StylusAndKeysFromTheirDrivers*)
# Its drd run is off: each disable unloads the device driver, and about one run in sixty drd
# reports a fresh allocation against the segment of the thread in dlclose, the same report the
# escape storm's run gave while it loaded a library; not understood, so neither suppressed nor
# counted as a pass. Its native run goes on.
add_lock_test(disable_stress engine_tests LockStress.StylusAndKeysWhileGwesDisables* DRD_DISABLED)
add_lock_test(touch_pad_stress engine_tests LockStress.TouchPadTaps*)
# Records the engine cannot run, refused at activation; the scaler at the zooms it can.
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/video_driver/tests/activation_limits_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/transfer/tests/scale_limits_test.cpp)
# What a failed activation tells the apply escape's caller, and what drawing does after it.
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/video_driver/tests/activation_failure_test.cpp)
