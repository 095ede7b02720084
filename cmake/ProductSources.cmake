# The folders that feed HLXVideo.dll, and its sources: every .cpp in them and their sub-folders
# but the tests. The programs that build their own copy of the product (the test programs, the
# scale oracle, the benchmark) take the same list.
set(HLXVIDEO_DIRS engine devices config ui util)
function(lx_hlxvideo_sources out)
  set(sources)
  foreach(dir ${HLXVIDEO_DIRS})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(FILTER dir_sources EXCLUDE REGEX "/tests/")
    list(APPEND sources ${dir_sources})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
