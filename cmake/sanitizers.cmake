# LUMAXIS_SANITIZE=address,undefined builds everything (tests, cesim and every device module) with
# those sanitizers; nothing recovers, the first report ends the process with a failure. Modules
# loaded with dlopen keep -Wl,--no-undefined: gcc links its shared runtime into each of them, clang
# needs -shared-libasan for that (and the runtime's folder on the run path), so that every module
# shares the one runtime the program started with.
set(LUMAXIS_SANITIZE "" CACHE STRING "Sanitizers for the whole build (e.g. address,undefined)")

if(LUMAXIS_SANITIZE)
  add_compile_options(-fsanitize=${LUMAXIS_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND LUMAXIS_SANITIZE MATCHES "undefined")
    # gcc 12 cannot compare function addresses in a constant expression under these three (the
    # transfer tables do); a null dereference still ends in ASan's report of the fault.
    add_compile_options(-fno-sanitize=null,nonnull-attribute,returns-nonnull-attribute)
  endif()
  add_link_options(-fsanitize=${LUMAXIS_SANITIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND LUMAXIS_SANITIZE MATCHES "address")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -m32 --print-runtime-dir
                    OUTPUT_VARIABLE runtime_dir OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    add_link_options(-shared-libasan -Wl,-rpath,${runtime_dir})
  endif()
endif()
