# Each layer is one library built from every source file below its folder, so
# that adding a class means adding its .h/.cpp pair and nothing else.
#   kettle_layer(<target> <folder> [LINKS <targets...>])
function(kettle_layer target folder)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${folder}/*.cpp" "${folder}/*.h" "${folder}/*.ui")
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.h" "${folder}/*.ui")
    add_library(${target} STATIC ${all})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  else()
    # A layer without classes yet still has its place in the link order.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# One GoogleTest executable for every test source below a folder.
#   kettle_tests(<target> <folder> <label> [LINKS <targets...>])
# Files named *IntegrationTest.cpp go into <target>_integration labelled
# "integration"; the rest carry <label>.
function(kettle_tests target folder label)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*Test.cpp")
  set(integration ${sources})
  list(FILTER integration INCLUDE REGEX "IntegrationTest\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "IntegrationTest\\.cpp$")
  foreach(kind IN ITEMS plain integration)
    if(kind STREQUAL "plain")
      set(files ${sources})
      set(name ${target})
      set(lab ${label})
    else()
      set(files ${integration})
      set(name ${target}_integration)
      set(lab integration)
    endif()
    if(files)
      add_executable(${name} ${files} "${PROJECT_SOURCE_DIR}/tests/TestMain.cpp")
      target_link_libraries(${name} PRIVATE ${ARG_LINKS} testsupport GTest::gtest GTest::gmock)
      gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${lab} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endforeach()
endfunction()
