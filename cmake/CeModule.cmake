# add_ce_module(<target> FILE <Windows CE file name> SOURCES ... [LIBS ...] [PRODUCT] [SHIPPED] [OUTPUT_DIR dir]
#               [RESOURCES file.rc [RESOURCE_DEPENDS file ...]])
#
# A device module is an ELF shared object whose file name and soname are its
# Windows CE name. It links coredll.dll (product modules also HLXVideo.dll),
# finds them through $ORIGIN and binds its own symbols to itself, so two
# modules exporting the same entry names never call each other's. A PRODUCT module (one linking
# HLXVideo.dll) or one marked SHIPPED goes into the product's package.
function(add_ce_module target)
  cmake_parse_arguments(M "PRODUCT;SHIPPED;NO_COREDLL" "FILE;OUTPUT_DIR;RESOURCES" "SOURCES;LIBS;RESOURCE_DEPENDS" ${ARGN})
  if(NOT M_FILE)
    message(FATAL_ERROR "add_ce_module(${target}): FILE is required")
  endif()
  if(NOT M_OUTPUT_DIR)
    set(M_OUTPUT_DIR ${CE_WINDOWS_DIR})
  endif()
  add_library(${target} SHARED ${M_SOURCES})
  # The modules laid into the device image (not the tests' own), for the demo_deps target.
  string(FIND "${M_OUTPUT_DIR}/" "${CE_DEVICE_DIR}/" in_image)
  if(in_image EQUAL 0)
    set_property(GLOBAL APPEND PROPERTY CE_DEVICE_MODULES ${target})
  endif()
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
  if((M_PRODUCT OR M_SHIPPED) AND M_OUTPUT_DIR STREQUAL CE_WINDOWS_DIR)
    set_property(GLOBAL APPEND PROPERTY CE_SHIPPED_FILES $<TARGET_FILE:${target}>)
    set_property(GLOBAL APPEND PROPERTY CE_SHIPPED_TARGETS ${target})
  endif()
  if(M_LIBS)
    target_link_libraries(${target} PRIVATE ${M_LIBS})
  endif()
  if(M_RESOURCES)
    ce_module_resources(${target} ${M_RESOURCES} ${M_RESOURCE_DEPENDS})
  endif()
endfunction()

# Pixel art: each NAME.art in an "art" folder beside a module's .rc becomes NAME.ico, NAME.cur or
# NAME.bmp (by the file's kind) in the build tree, where the .rc finds it by file name. OUT_FILES
# gets the files, OUT_DIR their folder (empty without art).
set(CE_MAKE_ART ${CMAKE_CURRENT_LIST_DIR}/../scripts/make_art.py)
function(ce_module_art target rc_dir out_files out_dir)
  file(GLOB arts CONFIGURE_DEPENDS ${rc_dir}/art/*.art)
  set(files)
  set(dir)
  if(arts)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_art)
    file(MAKE_DIRECTORY ${dir})
    foreach(art ${arts})
      # The kind decides the file name; a changed kind configures again.
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${art})
      file(STRINGS ${art} kind LIMIT_COUNT 1 REGEX "^kind[ \t]+")
      string(REGEX REPLACE "^kind[ \t]+([a-z]+).*" "\\1" kind "${kind}")
      set(extension_icon ico)
      set(extension_cursor cur)
      set(extension_bitmap bmp)
      if(NOT DEFINED extension_${kind})
        message(FATAL_ERROR "${art}: kind must be icon, cursor or bitmap")
      endif()
      # An art file may take its drawings from another ("from NAME.art").
      file(STRINGS ${art} from LIMIT_COUNT 1 REGEX "^from[ \t]+")
      set(drawn_in)
      if(from)
        string(REGEX REPLACE "^from[ \t]+([^ \t#]+).*" "\\1" from "${from}")
        set(drawn_in ${rc_dir}/art/${from})
      endif()
      get_filename_component(stem ${art} NAME_WE)
      set(out ${dir}/${stem}.${extension_${kind}})
      add_custom_command(OUTPUT ${out}
        COMMAND ${Python3_EXECUTABLE} ${CE_MAKE_ART} ${art} ${out}
        DEPENDS ${art} ${drawn_in} ${CE_MAKE_ART}
        COMMENT "make_art ${stem}.${extension_${kind}}" VERBATIM)
      list(APPEND files ${out})
    endforeach()
  endif()
  set(${out_files} ${files} PARENT_SCOPE)
  set(${out_dir} ${dir} PARENT_SCOPE)
endfunction()

# Compiles the module's resource script to .res and links its bytes into the module. The loader
# finds them through the module's own ce_resource_table: the first byte and the one past the last.
# Files the script includes (icons, bitmaps) are given after it, so that a change compiles it again.
find_program(CE_WINDRES i686-w64-mingw32-windres)
function(ce_module_resources target rc)
  if(NOT CE_WINDRES)
    message(FATAL_ERROR "add_ce_module(${target}): i686-w64-mingw32-windres not found (binutils-mingw-w64-i686)")
  endif()
  get_filename_component(rc "${rc}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(rc_dir "${rc}" DIRECTORY)
  set(depends)
  foreach(file ${ARGN})
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${rc_dir})
    list(APPEND depends ${file})
  endforeach()
  ce_module_art(${target} ${rc_dir} art_files art_dir)
  set(includes -I${rc_dir})
  if(art_dir)
    list(APPEND includes -I${art_dir})
  endif()
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.res)
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  # cpp stands in for a MinGW compiler as windres's preprocessor.
  add_custom_command(OUTPUT ${res}
    COMMAND ${CE_WINDRES} --preprocessor=cpp --preprocessor-arg=-xc ${includes} -O res -i ${rc} -o ${res}
    DEPENDS ${rc} ${depends} ${art_files}
    WORKING_DIRECTORY ${rc_dir}
    COMMENT "windres ${target}" VERBATIM)
  # The bytes sit between two hidden symbols; only the table of the two is exported. The note keeps the
  # object from asking for an executable stack.
  string(CONFIGURE [=[// Generated by add_ce_module: the module's resource bytes.
asm(R"(.pushsection .rodata.ce_resources,"a",@progbits
.balign 4
.hidden ce_resources_start
ce_resources_start:
.incbin "@res@"
.hidden ce_resources_end
ce_resources_end:
.popsection
.section .note.GNU-stack,"",@progbits
.previous
)");
extern "C" const unsigned char ce_resources_start[] __attribute__((visibility("hidden")));
extern "C" const unsigned char ce_resources_end[] __attribute__((visibility("hidden")));
// Data, not a function: the module's entry points stay the ones its sources define.
extern "C" __attribute__((visibility("default"))) const unsigned char* const ce_resource_table[2] = {
    ce_resources_start, ce_resources_end};
]=] content @ONLY)
  file(WRITE ${src}.new "${content}")
  file(COPY_FILE ${src}.new ${src} ONLY_IF_DIFFERENT)
  set_source_files_properties(${src} PROPERTIES OBJECT_DEPENDS ${res} GENERATED ON)
  set_source_files_properties(${res} PROPERTIES HEADER_FILE_ONLY ON GENERATED ON)
  target_sources(${target} PRIVATE ${src} ${res})
endfunction()

# Every case of a test program in one process, twice and shuffled, so that what a case leaves
# behind (registry, clock, faults, host records) cannot reach the next unseen: CTest otherwise
# runs each case in a process of its own.
function(add_ce_whole_run target)
  add_test(NAME ${target}_whole COMMAND ${target} --gtest_repeat=2 --gtest_shuffle --gtest_random_seed=19)
  set_tests_properties(${target}_whole PROPERTIES ENVIRONMENT "CE_BUILD_DIR=${CMAKE_BINARY_DIR}")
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
  add_ce_whole_run(${target})
endfunction()
