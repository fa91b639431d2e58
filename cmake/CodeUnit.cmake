# One shared library per code unit, built from every source below the listed folders.
# Sources are globbed so that adding a file needs no edit here. Every library made
# here is listed in the global property ORVANE_LIBRARIES, which the benchmarks and
# the fuzz targets link.
function(orvane_code_unit name)
  cmake_parse_arguments(CU "" "" "FOLDERS;DEPS" ${ARGN})
  set(srcs)
  foreach(folder IN LISTS CU_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${CU_DEPS})
  set_property(GLOBAL APPEND PROPERTY ORVANE_LIBRARIES ${name})
endfunction()

# Reports of the Java VM's JNI checks (on in every test that starts the VM): a
# test whose output shows one fails, whatever its exit status.
set(ORVANE_JNI_REPORTS "(WARNING|FATAL ERROR) in native method|WARNING: JNI local refs")

# One GoogleTest binary per code unit; every case is its own CTest test.
# ENV adds environment entries (NAME=value) to every case, LABELS adds labels.
function(orvane_tests name)
  cmake_parse_arguments(T "" "" "FOLDERS;DEPS;ENV;LABELS" ${ARGN})
  set(srcs)
  foreach(folder IN LISTS T_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    message(FATAL_ERROR "orvane_tests(${name}): no test sources in ${T_FOLDERS}")
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # One entry only: the discovery passes a list as separate words, so that a
  # second entry would take the place of the next property's name.
  set(props ENVIRONMENT "ORVANE_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp" FAIL_REGULAR_EXPRESSION "${ORVANE_JNI_REPORTS}")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  # ENV reaches each case through `cmake -E env` instead.
  if(T_ENV)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${T_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()
