# What `cmake --install` puts in a prefix, so that a game builds its own code
# unit outside this repository: every library of ORVANE_LIBRARIES, the public
# headers of their folders (no `detail` folders, no tests), the content tool and
# the package config (find_package(Orvane CONFIG), orvane_add_game_unit).
# Included last, once every library exists; the in-tree build is unchanged.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ORVANE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane)

get_property(orvane_libraries GLOBAL PROPERTY ORVANE_LIBRARIES)
set(orvane_header_dirs)
foreach(lib IN LISTS orvane_libraries)
  # The units include from the source root; an installed copy from include/.
  get_target_property(includes ${lib} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT includes)
    set(includes)
  endif()
  set(wrapped)
  foreach(dir IN LISTS includes)
    list(APPEND wrapped "$<BUILD_INTERFACE:${dir}>")
  endforeach()
  list(APPEND wrapped "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
  set_target_properties(${lib} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${wrapped}")
  # Orvane::Core, Orvane::Platform.Java, Orvane::QelBridge, Orvane::AOT, ...
  string(REGEX REPLACE "^Orvane\\." "" export_name ${lib})
  set_target_properties(${lib} PROPERTIES EXPORT_NAME ${export_name}
    INSTALL_RPATH "$ORIGIN" INSTALL_RPATH_USE_LINK_PATH TRUE)
  get_target_property(dir ${lib} SOURCE_DIR)
  list(APPEND orvane_header_dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES orvane_header_dirs)

# A library may link a helper target of this build publicly (an interface
# library of switches): such helpers are exported with it, or the export fails.
set(orvane_export_targets ${orvane_libraries})
foreach(lib IN LISTS orvane_libraries)
  get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(TARGET ${link} AND NOT link IN_LIST orvane_export_targets)
      get_target_property(imported ${link} IMPORTED)
      get_target_property(type ${link} TYPE)
      if(NOT imported AND type STREQUAL "INTERFACE_LIBRARY")
        list(APPEND orvane_export_targets ${link})
      endif()
    endif()
  endforeach()
endforeach()

# A sanitized framework needs sanitized users: the flags travel with the
# installed libraries (only there; the in-tree targets have them globally).
set_property(TARGET Orvane.Platform APPEND PROPERTY INTERFACE_COMPILE_FEATURES cxx_std_20)
if(ORVANE_SANITIZE)
  foreach(flag -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    set_property(TARGET Orvane.Platform APPEND PROPERTY INTERFACE_COMPILE_OPTIONS "$<INSTALL_INTERFACE:${flag}>")
  endforeach()
  set_property(TARGET Orvane.Platform APPEND PROPERTY INTERFACE_LINK_OPTIONS
    "$<INSTALL_INTERFACE:-fsanitize=address,undefined>")
endif()

install(TARGETS ${orvane_export_targets} EXPORT OrvaneTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Headers keep their path below the source root ("Orvane.Core/runtime/Module.h").
# A library's folder may hold another library's folder (platform/ holds the
# facilities): each folder installs only its own headers, never a nested unit's.
foreach(dir IN LISTS orvane_header_dirs)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" dir_re "${dir}")
  # Java sources and the desktop stand-ins of the phone are no C++ interface.
  set(excludes PATTERN "detail" EXCLUDE PATTERN "tests" EXCLUDE
    REGEX "^${dir_re}/(java|desktop|standins)(/|$)" EXCLUDE)
  foreach(other IN LISTS orvane_header_dirs)
    cmake_path(IS_PREFIX dir ${other} NORMALIZE nested)
    if(nested AND NOT other STREQUAL dir)
      file(RELATIVE_PATH sub ${dir} ${other})
      list(APPEND excludes REGEX "^${dir_re}/${sub}(/|$)" EXCLUDE)
    endif()
  endforeach()
  install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${rel}
    FILES_MATCHING PATTERN "*.h" ${excludes})
endforeach()

# The content tool, so that a game team packs its units itself.
if(TARGET orvane_content_tool)
  set_target_properties(orvane_content_tool PROPERTIES EXPORT_NAME ContentTool
    INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}" INSTALL_RPATH_USE_LINK_PATH TRUE)
  install(TARGETS orvane_content_tool EXPORT OrvaneTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The Java bridge's own classes, which the VM needs on its class path; the
# library looks for them there, relative to itself.
if(TARGET OrvanePlatformJavaJar)
  install_jar(OrvanePlatformJavaJar DESTINATION ${ORVANE_JAVA_INSTALL_DIR})
endif()

install(EXPORT OrvaneTargets NAMESPACE Orvane:: DESTINATION ${ORVANE_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/OrvaneConfig.cmake.in
  ${CMAKE_BINARY_DIR}/cmake/OrvaneConfig.cmake INSTALL_DESTINATION ${ORVANE_INSTALL_CMAKEDIR})
install(FILES ${CMAKE_BINARY_DIR}/cmake/OrvaneConfig.cmake ${CMAKE_CURRENT_LIST_DIR}/OrvaneGameUnit.cmake
  DESTINATION ${ORVANE_INSTALL_CMAKEDIR})

# The out-of-tree check: install into a scratch prefix, build a tiny game unit
# and the guide's unit against it, load both from their bytes.
if(NOT ORVANE_FUZZ)
  set(oot ${CMAKE_BINARY_DIR}/test-tmp/out-of-tree)
  add_test(NAME install.BuildGameUnitsOutOfTree
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DWORK_DIR=${oot}
      -DPROJECT_DIR=${CMAKE_CURRENT_LIST_DIR}/tests/game -DGUIDE_SOURCE=${PROJECT_SOURCE_DIR}/docs/guide/GuideGame.cpp
      -DBUILD_TYPE=$<CONFIG> -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
      -P ${CMAKE_CURRENT_LIST_DIR}/tests/OutOfTreeGameUnit.cmake)
  set_tests_properties(install.BuildGameUnitsOutOfTree PROPERTIES FIXTURES_SETUP orvane_out_of_tree
    LABELS install TIMEOUT 600)
  add_test(NAME install.OutOfTreeGameUnit COMMAND ${oot}/build/run_units tiny ${oot}/build/TinyGame.dll.bytes)
  add_test(NAME docs.GuideGameRuns
    COMMAND ${oot}/build/run_units guide ${oot}/build/GuideGame.dll.bytes ${PROJECT_SOURCE_DIR}/docs/guide/Guide.json)
  add_test(NAME docs.GuideShowsOnlyTestedCode
    COMMAND ${oot}/build/run_units snippets ${PROJECT_SOURCE_DIR}/docs/guide.md
      ${PROJECT_SOURCE_DIR}/docs/guide/Guide.json ${PROJECT_SOURCE_DIR}/docs/guide/GuideGame.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/game/RunUnits.cpp)
  set_tests_properties(install.OutOfTreeGameUnit docs.GuideGameRuns docs.GuideShowsOnlyTestedCode PROPERTIES
    FIXTURES_REQUIRED orvane_out_of_tree LABELS install)
endif()
