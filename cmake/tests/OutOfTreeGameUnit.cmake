# Installs the build in BUILD_DIR into a scratch prefix under WORK_DIR, then
# configures and builds the game project in PROJECT_DIR against it, as a game
# team outside this repository would (same build type and compiler; the
# sanitizer flags come with the installed package).
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DPROJECT_DIR=... -DGUIDE_DIR=...
#         -DBUILD_TYPE=... -DCXX_COMPILER=... -P OutOfTreeGameUnit.cmake
foreach(var BUILD_DIR WORK_DIR PROJECT_DIR GUIDE_DIR CXX_COMPILER)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
if(NOT BUILD_TYPE)
  set(BUILD_TYPE Debug)
endif()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR}/prefix ${WORK_DIR}/build)
run("installing" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix --config ${BUILD_TYPE})
# Every project header an installed header includes is installed too, and no
# `detail` or test header is.
file(GLOB_RECURSE headers RELATIVE ${WORK_DIR}/prefix/include ${WORK_DIR}/prefix/include/*.h)
if(NOT headers)
  message(FATAL_ERROR "no headers installed")
endif()
foreach(header IN LISTS headers)
  if(header MATCHES "(^|/)(detail|tests)/")
    message(FATAL_ERROR "installed a header that is no public interface: ${header}")
  endif()
  file(STRINGS ${WORK_DIR}/prefix/include/${header} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT EXISTS ${WORK_DIR}/prefix/include/${included})
      message(FATAL_ERROR "${header} includes ${included}, which is not installed")
    endif()
  endforeach()
endforeach()

# Nothing of the build tree may be needed: the project sees only the prefix.
run("configuring the game project" ${CMAKE_COMMAND} -S ${PROJECT_DIR} -B ${WORK_DIR}/build
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix -DGUIDE_DIR=${GUIDE_DIR})
run("building the game project" ${CMAKE_COMMAND} --build ${WORK_DIR}/build -j 4)
