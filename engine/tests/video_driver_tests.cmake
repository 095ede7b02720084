# The driver object's tests, part of engine_tests, and the recording device driver they run
# against (LXFakeDDI.dll, laid into the test modules).
add_ce_module(lx_fake_ddi FILE LXFakeDDI.dll
  SOURCES ${CMAKE_SOURCE_DIR}/engine/tests/fake_ddi/fake_ddi.cpp
  OUTPUT_DIR ${CMAKE_BINARY_DIR}/test-modules)
# Test sources only: engine_tests already builds every product source (engine/tests/CMakeLists.txt).
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/video_driver_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/transform_test.cpp ${CMAKE_SOURCE_DIR}/engine/tests/frame_buffer_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/transfer_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/refresh_test.cpp)
target_include_directories(engine_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/engine/tests)
add_dependencies(engine_tests lx_fake_ddi)
# The engine's process-wide state, each case in a process of its own.
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/engine_callbacks_test.cpp)
