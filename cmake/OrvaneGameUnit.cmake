# orvane_add_game_unit(<unit> SOURCES ... [DEPS ...] [OUTPUT_DIRECTORY dir])
#
# A game code unit: a shared library written as "<unit>.dll.bytes", the file the
# content tool packs and the interpreter loads from its bytes. Its sources declare
# it with ORVANE_CODE_UNIT("<unit>", RegisterTypes) from
# platform/interp/CodeUnitEntry.h; it links Orvane::Core (plus DEPS) and nothing
# links it. The target is named <unit> with dots made underscores.
function(orvane_add_game_unit unit)
  cmake_parse_arguments(GU "" "OUTPUT_DIRECTORY" "SOURCES;DEPS" ${ARGN})
  if(NOT GU_SOURCES)
    message(FATAL_ERROR "orvane_add_game_unit(${unit}): no SOURCES")
  endif()
  if(NOT GU_OUTPUT_DIRECTORY)
    set(GU_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  string(REPLACE "." "_" target ${unit})
  # MODULE: loaded at run time only, never linked by another target.
  add_library(${target} MODULE ${GU_SOURCES})
  target_link_libraries(${target} PRIVATE Orvane::Core ${GU_DEPS})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${unit} SUFFIX ".dll.bytes"
    LIBRARY_OUTPUT_DIRECTORY ${GU_OUTPUT_DIRECTORY})
endfunction()
