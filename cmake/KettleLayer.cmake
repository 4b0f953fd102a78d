# Each layer is a library built from every source file below its folder, so
# that adding a class means adding its .h/.cpp pair and nothing else.
# The libraries and test binaries compile their sources in batches, several
# .cpp files to one compiler run (unity build): the Qt and standard headers,
# most of a compile, are then parsed once a batch instead of once a file.
# Names at file scope in a .cpp (anonymous namespace, static) must therefore
# be unique within the library or test binary; KETTLE_UNITY=OFF compiles file
# by file.
option(KETTLE_UNITY "Compile the libraries' and tests' sources in batches (unity build)" ON)
#   kettle_layer(<target> <folder> [LINKS <targets...>]
#                [ONLY <classes...>] [EXCEPT <classes...>])
# A layer that is split in two parts names the classes of one part: ONLY takes
# just those, EXCEPT every other one. A class is its path below the folder
# without extension ("CKKit/CKCategory/ImageUtility"): its .h, .cpp and .ui.
function(kettle_layer target folder)
  cmake_parse_arguments(ARG "" "" "LINKS;ONLY;EXCEPT" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS
       "${folder}/*.cpp" "${folder}/*.h" "${folder}/*.ui")
  foreach(class IN LISTS ARG_ONLY ARG_EXCEPT)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${class}.h")
      message(FATAL_ERROR "kettle_layer(${target}): no class ${folder}/${class}")
    endif()
  endforeach()
  if(ARG_ONLY OR ARG_EXCEPT)
    set(part)
    foreach(file IN LISTS all)
      file(RELATIVE_PATH relative "${CMAKE_CURRENT_SOURCE_DIR}/${folder}" "${file}")
      string(REGEX REPLACE "\\.[^./]+$" "" class "${relative}")
      if(ARG_ONLY)
        if(class IN_LIST ARG_ONLY)
          list(APPEND part "${file}")
        endif()
      elseif(NOT class IN_LIST ARG_EXCEPT)
        list(APPEND part "${file}")
      endif()
    endforeach()
    set(all ${part})
  endif()
  set(sources ${all})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    add_library(${target} STATIC ${all})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${KETTLE_UNITY})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
    if(Qt6::Widgets IN_LIST ARG_LINKS)
      kettle_precompile(${target} WIDGETS)
    elseif(Qt6::Gui IN_LIST ARG_LINKS)
      kettle_precompile(${target} GUI)
    else()
      kettle_precompile(${target} CORE)
    endif()
  else()
    # A layer without classes yet still has its place in the link order.
    add_library(${target} INTERFACE ${all})
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# Fails the configuration when <target> reaches one of the forbidden targets
# through what it links, directly or through any library below it.
#   kettle_forbid_links(<target> <forbidden targets...>)
function(kettle_forbid_links target)
  set(queue ${target})
  set(seen)
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    set(links)
    foreach(property IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(type ${current} TYPE)
      if(property STREQUAL "LINK_LIBRARIES" AND type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      get_target_property(value ${current} ${property})
      if(value)
        list(APPEND links ${value})
      endif()
    endforeach()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:x> and similar wrappers still link x.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
      if(link IN_LIST ARGN)
        message(FATAL_ERROR "${target} must not link ${link} (reached through ${current})")
      endif()
      if(TARGET ${link})
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
endfunction()

# Listing the test cases runs each binary once as it is built; a build whose
# binaries only run whole (the sanitizer flavours) leaves that out.
option(KETTLE_TEST_CASES "Register each test case with CTest (listed from the binary at build time)" ON)

# One GoogleTest executable for every test source below a folder.
#   kettle_tests(<target> <folder> <label> [LINKS <targets...>])
# Files named *IntegrationTest.cpp go into <target>_integration labelled
# "integration"; the rest carry <label>. CTest runs each test case in a process
# of its own (KETTLE_TEST_CASES), and the whole binary once more as test "whole/<binary>" (labels
# "whole" and the binary's label): select with -L whole or leave out with
# -LE whole.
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
      set_target_properties(${name} PROPERTIES UNITY_BUILD ${KETTLE_UNITY})
      # A test's fixture lives in its file's anonymous namespace. gcc warns
      # when a class derives from one outside the main file, as the test
      # classes do once their file is included into a batch.
      target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
      target_link_libraries(${name} PRIVATE ${ARG_LINKS} testsupport GTest::gtest GTest::gmock)
      kettle_precompile(${name} WIDGETS TESTS)
      if(KETTLE_TEST_CASES)
        gtest_discover_tests(${name}
          DISCOVERY_TIMEOUT 60
          PROPERTIES LABELS ${lab} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
      endif()
      # The binary run whole in one process: tests that pass alone can still
      # break each other (state left behind, subscriptions outliving a test).
      add_test(NAME whole/${name} COMMAND ${name})
      set_tests_properties(whole/${name} PROPERTIES
        LABELS "whole;${lab}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1800)
    endif()
  endforeach()
endfunction()
