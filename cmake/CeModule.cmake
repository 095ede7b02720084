# add_ce_module(<target> FILE <Windows CE file name> SOURCES ... [LIBS ...] [PRODUCT] [OUTPUT_DIR dir])
#
# A device module is an ELF shared object whose file name and soname are its
# Windows CE name. It links coredll.dll (product modules also HLXVideo.dll),
# finds them through $ORIGIN and binds its own symbols to itself, so two
# modules exporting the same entry names never call each other's.
function(add_ce_module target)
  cmake_parse_arguments(M "PRODUCT;NO_COREDLL" "FILE;OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  if(NOT M_FILE)
    message(FATAL_ERROR "add_ce_module(${target}): FILE is required")
  endif()
  if(NOT M_OUTPUT_DIR)
    set(M_OUTPUT_DIR ${CE_WINDOWS_DIR})
  endif()
  add_library(${target} SHARED ${M_SOURCES})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME "${M_FILE}" PREFIX "" SUFFIX ""
    NO_SONAME OFF
    LIBRARY_OUTPUT_DIRECTORY ${M_OUTPUT_DIR}
    BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
  target_link_options(${target} PRIVATE
    "-Wl,-soname,${M_FILE}" -Wl,--enable-new-dtags -Wl,-Bsymbolic -Wl,--no-undefined -Wl,-z,noexecstack)
  if(NOT M_NO_COREDLL)
    target_link_libraries(${target} PRIVATE coredll)
  endif()
  if(M_PRODUCT)
    target_link_libraries(${target} PRIVATE HLXVideo)
  endif()
  if(M_LIBS)
    target_link_libraries(${target} PRIVATE ${M_LIBS})
  endif()
endfunction()

# A GoogleTest program of one component, registered with CTest.
function(add_ce_test target)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main coredll ${T_LIBS})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "${CE_WINDOWS_DIR}")
  target_link_options(${target} PRIVATE -Wl,--enable-new-dtags)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "CE_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()
