# Makes the build folder's content signing key pair once; an existing pair is
# kept, so rebuilding the content tool never changes the key the app trusts.
if(NOT EXISTS ${PRIV} OR NOT EXISTS ${PUB})
  file(REMOVE ${PRIV} ${PUB})
  execute_process(COMMAND ${TOOL} keygen ${PRIV} ${PUB} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "content keygen failed")
  endif()
endif()
