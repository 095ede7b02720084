# The driver object's tests, part of engine_tests, and the recording device driver they run
# against (LXFakeDDI.dll, laid into the test modules).
add_ce_module(lx_fake_ddi FILE LXFakeDDI.dll
  SOURCES ${CMAKE_SOURCE_DIR}/engine/tests/fake_ddi/fake_ddi.cpp
  OUTPUT_DIR ${CMAKE_BINARY_DIR}/test-modules)
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/video_driver_test.cpp)
target_include_directories(engine_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/engine/tests)
target_link_libraries(engine_tests PRIVATE HLXVideo)
add_dependencies(engine_tests lx_fake_ddi)
# The engine's process-wide state, tested from its own source in a process of the test's own.
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/engine_callbacks_test.cpp
  ${CMAKE_SOURCE_DIR}/engine/engine_callbacks.cpp)
