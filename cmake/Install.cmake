# What `cmake --install` puts in a prefix, so that a game team builds its own
# code units and ships them outside this repository: every library of
# ORVANE_LIBRARIES, the public headers of their folders (no `detail` folders, no
# tests), the programs (the desktop app, the content tool, the metadata writer),
# the jars the Java VM needs (the bridge's own, the SDK and phone stand-ins), the
# app data a game's content is made from (ORVANE_APP_DATA_DIR: the boot scene, the
# platform units' metadata blobs, an example content description, a settings
# template) and the versioned package config (find_package(Orvane 1.0 CONFIG),
# orvane_add_game_unit). The prefix may be moved. Included last, once every
# library exists; the in-tree build is unchanged.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ORVANE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane)
# Where the Java library looks for its jar, relative to itself (platform/java).
set(ORVANE_INSTALL_JAVADIR ${ORVANE_JAVA_INSTALL_DIR})
set(ORVANE_INSTALL_APPDATADIR ${CMAKE_INSTALL_DATADIR}/Orvane/app)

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

# The programs a game team ships with: the content tool packs its units, the
# metadata writer makes blobs of platform units, the desktop app boots the
# content. They find the libraries beside themselves, in the prefix.
foreach(program IN ITEMS orvane_content_tool:ContentTool orvane_metadata:MetadataWriter orvane_app:App)
  string(REPLACE ":" ";" program ${program})
  list(GET program 0 target)
  list(GET program 1 export_name)
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name}
      INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}" INSTALL_RPATH_USE_LINK_PATH TRUE)
    install(TARGETS ${target} EXPORT OrvaneTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# The Java bridge's own classes, which the VM needs on its class path, and the
# desktop stand-ins of the SDK and of the phone's classes, which an installed
# app puts on its lookup path.
foreach(jar IN ITEMS OrvanePlatformJavaJar QelSdkStandInJar OrvaneDesktopPhoneJar)
  if(TARGET ${jar})
    install_jar(${jar} DESTINATION ${ORVANE_INSTALL_JAVADIR})
  endif()
endforeach()
# What a game's content is made from besides its own units and scenes
# (app/CMakeLists.txt stages it): content/ goes into the game's content folder
# as it is, settings.json is the app's settings template.
get_property(orvane_app_data GLOBAL PROPERTY ORVANE_APP_DATA_STAGE)
if(orvane_app_data)
  install(DIRECTORY ${orvane_app_data}/ DESTINATION ${ORVANE_INSTALL_APPDATADIR})
endif()

install(EXPORT OrvaneTargets NAMESPACE Orvane:: DESTINATION ${ORVANE_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/OrvaneConfig.cmake.in
  ${CMAKE_BINARY_DIR}/cmake/OrvaneConfig.cmake INSTALL_DESTINATION ${ORVANE_INSTALL_CMAKEDIR}
  PATH_VARS ORVANE_INSTALL_JAVADIR ORVANE_INSTALL_APPDATADIR)
# A game asking for 1.x gets any 1.y; 2.0 would be another framework.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake/OrvaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/cmake/OrvaneConfig.cmake ${CMAKE_BINARY_DIR}/cmake/OrvaneConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/OrvaneGameUnit.cmake ${CMAKE_CURRENT_LIST_DIR}/FindJdkHome.cmake
  DESTINATION ${ORVANE_INSTALL_CMAKEDIR})

# The out-of-tree check: install into a scratch prefix, build a tiny game unit
# and the guide's project against it, load the units from their bytes.
if(NOT ORVANE_FUZZ)
  set(oot ${CMAKE_BINARY_DIR}/test-tmp/out-of-tree)
  set(guide ${PROJECT_SOURCE_DIR}/docs/guide)
  add_test(NAME install.BuildGameUnitsOutOfTree
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DWORK_DIR=${oot}
      -DPROJECT_DIR=${CMAKE_CURRENT_LIST_DIR}/tests/game -DGUIDE_DIR=${guide}
      -DBUILD_TYPE=$<CONFIG> -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
      -P ${CMAKE_CURRENT_LIST_DIR}/tests/OutOfTreeGameUnit.cmake)
  set_tests_properties(install.BuildGameUnitsOutOfTree PROPERTIES FIXTURES_SETUP orvane_out_of_tree
    LABELS install TIMEOUT 600)
  add_test(NAME install.OutOfTreeGameUnit COMMAND ${oot}/build/run_units tiny ${oot}/build/TinyGame.dll.bytes)
  add_test(NAME docs.GuideGameRuns
    COMMAND ${oot}/build/run_units guide ${oot}/build/guide/GuideGame.dll.bytes ${guide}/Guide.json)
  add_test(NAME docs.GuideRunItPrintsWhatTheGuideShows
    COMMAND sh -c "${oot}/build/guide/run_guide ${oot}/build/guide/GuideGame.dll.bytes ${guide}/Guide.json \
      > ${oot}/run_guide.txt && ${oot}/build/run_units output ${PROJECT_SOURCE_DIR}/docs/guide.md ${oot}/run_guide.txt")
  get_property(content_dir GLOBAL PROPERTY ORVANE_CONTENT_DIR)
  add_test(NAME docs.GuideShowsOnlyTestedCode
    COMMAND ${oot}/build/run_units snippets ${PROJECT_SOURCE_DIR}/docs/guide.md
      ${guide}/Guide.json ${guide}/GuideGame.cpp ${guide}/RunGuide.cpp ${guide}/CMakeLists.txt
      ${guide}/ship/CMakeLists.txt ${guide}/ship/MainGame.cpp ${guide}/ship/EmptyUnit.cpp ${guide}/ship/Login.json
      ${content_dir}/game.content.json ${PROJECT_SOURCE_DIR}/app/data/settings.json
      ${CMAKE_CURRENT_LIST_DIR}/tests/InstalledCopy.sh)
  set_tests_properties(install.OutOfTreeGameUnit docs.GuideGameRuns docs.GuideRunItPrintsWhatTheGuideShows
    docs.GuideShowsOnlyTestedCode PROPERTIES FIXTURES_REQUIRED orvane_out_of_tree LABELS install)

  # The installed framework moved to another prefix, with the build and source
  # trees out of reach: the package's own checks, and the guide's "Ship your
  # game" followed line by line to a booted "Login" scene running the game.
  string(MD5 build_id ${CMAKE_BINARY_DIR})
  string(SUBSTRING ${build_id} 0 12 build_id)
  set(moved /tmp/orvane-installed-${build_id})
  set(copy_script ${CMAKE_CURRENT_LIST_DIR}/tests/InstalledCopy.sh)
  set(hidden ${PROJECT_SOURCE_DIR})
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${CMAKE_BINARY_DIR} NORMALIZE build_in_source)
  if(NOT build_in_source)
    list(APPEND hidden ${CMAKE_BINARY_DIR})
  endif()
  add_test(NAME install.InstallAndMoveThePrefix
    COMMAND bash ${copy_script} prepare ${moved} ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  add_test(NAME install.AMovedPrefixWorksWithTheBuildTreeOutOfReach
    COMMAND ${CMAKE_COMMAND} -E env CXX=${CMAKE_CXX_COMPILER} bash ${copy_script} package ${moved} ${hidden})
  add_test(NAME docs.GuideShipsAGameThatBootsToLoginFromTheInstalledFramework
    COMMAND ${CMAKE_COMMAND} -E env CXX=${CMAKE_CXX_COMPILER} bash ${copy_script} ship ${moved} ${hidden})
  add_test(NAME install.RemoveTheMovedPrefix COMMAND bash ${copy_script} clean ${moved})
  set_tests_properties(install.InstallAndMoveThePrefix PROPERTIES FIXTURES_SETUP orvane_moved_prefix
    LABELS install TIMEOUT 600)
  set_tests_properties(install.RemoveTheMovedPrefix PROPERTIES FIXTURES_CLEANUP orvane_moved_prefix LABELS install)
  set_tests_properties(install.AMovedPrefixWorksWithTheBuildTreeOutOfReach
    docs.GuideShipsAGameThatBootsToLoginFromTheInstalledFramework PROPERTIES
    FIXTURES_REQUIRED orvane_moved_prefix LABELS install TIMEOUT 900)
endif()
