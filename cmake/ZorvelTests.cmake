include(GoogleTest)

# zorvel_test(<name> SOURCES <files...> LIBS <libs...> [ARGS <args...>])
# In the native tree every test case becomes its own CTest entry; in the Windows tree the
# whole program is one CTest entry run once under Wine (each Wine start costs about a second).
function(zorvel_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock gtest_main)
  if(WIN32)
    target_link_options(${name} PRIVATE -mconsole)
    add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 EXTRA_ARGS ${T_ARGS})
  endif()
endfunction()
