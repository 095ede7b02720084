# The product's package, build/package/: the staged folder Lumaxis/ (the files the product ships,
# its setup library and the manifest _setup.inf) and the cabinet Lumaxis.cab that gcab makes of
# it. The installer copies the files to their destinations and runs the setup library from the
# package. Modules join through add_ce_module's PRODUCT or SHIPPED; other files through the global
# property CE_SHIPPED_FILES.

# As LXGetVersionInformation names the product and its version (the package test compares them).
set(LUMAXIS_APPLICATION "Halvorin Lumaxis 5.02")
set(LUMAXIS_INSTALL_DIR "\\Program Files\\Lumaxis")
set(LUMAXIS_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(LUMAXIS_STAGED_DIR ${LUMAXIS_PACKAGE_DIR}/Lumaxis)
set(LUMAXIS_CABINET ${LUMAXIS_PACKAGE_DIR}/Lumaxis.cab)

# The help page is laid into \Windows with the modules, so a preinstalled image has it too.
set(help_page ${CE_WINDOWS_DIR}/HLXHelp.htm)
configure_file(${CMAKE_SOURCE_DIR}/resources/HLXHelp.htm ${help_page} COPYONLY)
set_property(GLOBAL APPEND PROPERTY CE_SHIPPED_FILES ${help_page})

get_property(shipped_files GLOBAL PROPERTY CE_SHIPPED_FILES)
get_property(shipped_targets GLOBAL PROPERTY CE_SHIPPED_TARGETS)

# Every shipped file goes into \Windows: the loader, LoadDriver, ctlpnl.exe and PEGHELP.exe look
# there, and the setup library's shortcuts name "\windows\...".
set(manifest "[Application]\nName=${LUMAXIS_APPLICATION}\nInstallDir=${LUMAXIS_INSTALL_DIR}\nSetup=HLXSetup.dll\n\n[Files]\n")
set(copies)
set(staged)
foreach(file ${shipped_files})
  # A target's file is named by a generator expression; its name is the module's file name.
  if(file MATCHES "^\\$<TARGET_FILE:(.+)>$")
    get_target_property(name ${CMAKE_MATCH_1} OUTPUT_NAME)
  else()
    get_filename_component(name ${file} NAME)
  endif()
  string(APPEND manifest "${name}=\\Windows\n")
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${file} ${LUMAXIS_STAGED_DIR}/${name})
  list(APPEND staged Lumaxis/${name})
endforeach()
file(GENERATE OUTPUT ${LUMAXIS_PACKAGE_DIR}/_setup.inf CONTENT "${manifest}")

add_custom_command(OUTPUT ${LUMAXIS_CABINET}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LUMAXIS_STAGED_DIR} ${LUMAXIS_CABINET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMAXIS_STAGED_DIR}
  ${copies}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:hlxsetup> ${LUMAXIS_STAGED_DIR}/HLXSetup.dll
  COMMAND ${CMAKE_COMMAND} -E copy ${LUMAXIS_PACKAGE_DIR}/_setup.inf ${LUMAXIS_STAGED_DIR}/_setup.inf
  COMMAND gcab -c -n -z ${LUMAXIS_CABINET} Lumaxis/_setup.inf Lumaxis/HLXSetup.dll ${staged}
  WORKING_DIRECTORY ${LUMAXIS_PACKAGE_DIR}
  DEPENDS ${shipped_targets} hlxsetup ${help_page} ${LUMAXIS_PACKAGE_DIR}/_setup.inf hlxddi
  COMMENT "Packing build/package/Lumaxis.cab" VERBATIM)
# `make package`; part of every build.
add_custom_target(lumaxis_package ALL DEPENDS ${LUMAXIS_CABINET})
