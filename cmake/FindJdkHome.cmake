# orvane_find_jdk_home(<var>): sets <var> to the JDK that javac on the path
# belongs to (javac resolved through its links, two folders up), unless a
# JAVA_HOME variable or environment entry names one already. Changes nothing
# else: no environment entry, no cache entry. Used by the build and by the
# installed package config, whose caller's environment must stay untouched.
function(orvane_find_jdk_home var)
  if(JAVA_HOME OR DEFINED ENV{JAVA_HOME})
    return()
  endif()
  find_program(javac javac NO_CACHE)
  if(NOT javac)
    return()
  endif()
  file(REAL_PATH ${javac} javac_real)
  cmake_path(GET javac_real PARENT_PATH java_bin)
  cmake_path(GET java_bin PARENT_PATH java_home)
  set(${var} ${java_home} PARENT_SCOPE)
endfunction()
