# Each subsystem folder contributes every source and header it holds; headers are listed so that
# AUTOMOC sees the Q_OBJECT classes in them.
function(tw_folder_sources out)
  set(files)
  foreach(folder IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
      "${PROJECT_SOURCE_DIR}/${folder}/*.cpp"
      "${PROJECT_SOURCE_DIR}/${folder}/*.h")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test folder, registered with CTest and run headless. SHARDS n registers it
# as n tests named <name>_<i>, each running every n-th test, so a long suite spreads over the cores.
function(tw_test_suite name folder)
  cmake_parse_arguments(ARG "" "SHARDS" "LIBS" ${ARGN})
  tw_folder_sources(sources ${folder})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tw_test_support GTest::gtest GTest::gmock)
  set(environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TZ=UTC")
  if(NOT ARG_SHARDS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600)
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}_${shard} COMMAND ${name})
    set_tests_properties(${name}_${shard} PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}"
      TIMEOUT 600)
  endforeach()
endfunction()
