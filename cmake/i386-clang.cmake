# The i386 target built by clang, for the fuzzers (libFuzzer exists only there). clang 16: 14
# cannot capture structured bindings in lambdas, which the sources do.
include(${CMAKE_CURRENT_LIST_DIR}/i386.cmake)
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
