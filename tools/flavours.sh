# The build flavours (docs/ci.md): how each is configured and which of its
# tests CI runs. Sourced by tools/build.sh and tools/run-tests.sh.
#   flavour_config <flavour>   sets the arrays cmake_args and test_selection
#                              (CTest's label options); fails on an unknown one
# Every flavour keeps line tables only (-g1): a crash, a sanitizer report or
# a failed check still names file and line, at a fraction of the compile and
# link time of full debug information (configure a folder of your own for a
# debugger session that shows variables). Every flavour links with mold, each
# link of a test binary taking seconds instead of tens of seconds with the
# default linker. The sanitizer flavours run each test binary whole and leave
# out the screen tests and journeys, so they neither list the test cases at
# build time nor build those binaries.
flavour_config() {
  local lines=(-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
               "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
               "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
  case "$1" in
    release)
      cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
      test_selection=() ;;
    asan|tsan)
      cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DKETTLE_SANITIZE="$1" -DKETTLE_BENCH=OFF
                  -DKETTLE_TEST_CASES=OFF)
      test_selection=(-L whole -LE 'ui|journey') ;;
    fuzz)
      cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKETTLE_FUZZ=ON -DKETTLE_BENCH=OFF
                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
      test_selection=(-L fuzz) ;;
    *) return 1 ;;
  esac
  cmake_args+=("${lines[@]}" -DKETTLE_LINKER=mold)
}
