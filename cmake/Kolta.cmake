# kolta_library_target(NAME TYPE EXPORT_DEFINE SOURCES...)
# A library of TYPE (SHARED or OBJECT) with hidden visibility; EXPORT_DEFINE is set while
# building it so that its export macro marks the symbols it exports.
function(kolta_library_target name type export_define)
  add_library(${name} ${type} ${ARGN})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_definitions(${name} PRIVATE ${export_define})
endfunction()

# kolta_shared_library(NAME EXPORT_DEFINE SOURCES...)
# A shared library with hidden visibility and its export define.
function(kolta_shared_library name export_define)
  kolta_library_target(${name} SHARED ${export_define} ${ARGN})
endfunction()

# kolta_install_beside_program(TARGET)
# A command plug-in, or a module a plug-in loads: the program loads it from its own folder, so it
# is installed into bin/ beside the program and finds the libraries in lib/.
function(kolta_install_beside_program target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib;$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION bin)
endfunction()

# kolta_object_library(NAME EXPORT_DEFINE SOURCES...)
# One layer of a shared library, compiled as the library is (hidden visibility, its export
# define); the shared library links the layers it is made of.
function(kolta_object_library name export_define)
  kolta_library_target(${name} OBJECT ${export_define} ${ARGN})
endfunction()

# kolta_tests(LIBRARY [LIBS...])
# The tests/*.cpp beside the calling CMakeLists become one test program, LIBRARY_tests, linked
# against LIBRARY (and LIBS) and KoltaTestSupport, so that a change in the library relinks one
# program, not one per file; ctest still runs every test in a process of its own.
# tests/support/*.cpp are built once into the static library LIBRARY_test_support that the
# program links; tests/fixtures is passed as KOLTA_FIXTURES.
# A file named in KOLTA_TESTS_ALONE (its stem) gets a program of its own, LIBRARY_<stem>: one
# that sets process-wide options such as the sanitizers' allocation limit. So does one named in
# KOLTA_SESSION_BUS_TESTS, whose tests run under dbus-run-session.
# With KOLTA_TEST_DISPLAY set in the caller, each test runs on an X screen of its own (tests
# that move the pointer, take the focus or grab the screen).
function(kolta_tests library)
  if(NOT KOLTA_TESTS)
    return()
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  file(GLOB test_support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  set(support_libs KoltaTestSupport)
  if(test_support)
    add_library(${library}_test_support STATIC ${test_support})
    target_link_libraries(${library}_test_support PUBLIC ${library} ${ARGN} KoltaTestSupport GTest::gtest)
    target_include_directories(${library}_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_compile_definitions(${library}_test_support PRIVATE
      KOLTA_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
    set(support_libs ${library}_test_support)
  endif()
  foreach(stem ${KOLTA_TESTS_ALONE} ${KOLTA_SESSION_BUS_TESTS})
    set(src ${CMAKE_CURRENT_SOURCE_DIR}/tests/${stem}.cpp)
    list(REMOVE_ITEM test_sources ${src})
    kolta_test_program(${library}_${stem} "${src}" "${support_libs}" ${library} ${ARGN})
  endforeach()
  if(test_sources)
    kolta_test_program(${library}_tests "${test_sources}" "${support_libs}" ${library} ${ARGN})
  endif()
endfunction()

# kolta_test_emulator(TARGET [SESSION_BUS] [DISPLAY])
# ctest runs each test of TARGET with a home and XDG folders of its own and without the
# desktop's session bus (tools/test_env.sh); with SESSION_BUS inside a session bus of its own,
# with DISPLAY on an X screen of its own, so that parallel runs never meet.
function(kolta_test_emulator target)
  set(emulator ${CMAKE_SOURCE_DIR}/tools/test_env.sh)
  if("DISPLAY" IN_LIST ARGN)
    list(APPEND emulator --display)
  endif()
  if("SESSION_BUS" IN_LIST ARGN)
    list(APPEND emulator dbus-run-session --)
  endif()
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
endfunction()

# kolta_test_program(TARGET SOURCES SUPPORT_LIBS LIBRARY [LIBS...]): one program of kolta_tests.
function(kolta_test_program target sources support_libs library)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${support_libs} ${library} ${ARGN} KoltaTestSupport
                        GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    KOLTA_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
  get_filename_component(source_stem "${sources}" NAME_WE)
  set(options)
  if(source_stem IN_LIST KOLTA_SESSION_BUS_TESTS)
    list(APPEND options SESSION_BUS)
  endif()
  if(KOLTA_TEST_DISPLAY)
    list(APPEND options DISPLAY)
  endif()
  kolta_test_emulator(${target} ${options})
  # Leaks of outside libraries are suppressed in direct ctest runs too (the test command
  # sets the full sanitizer options).
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp")
endfunction()

# kolta_check_vector_conversions()
# GCC 12 vectorizes neighbouring statements at -O2 (SLP). It turns `v.x = float(v.x);
# v.y = float(v.y);` on doubles into one two-lane double-to-float-to-double conversion, and
# its RTL expansion on x86-64 drops that pair of conversions: the doubles are stored back
# unrounded. Where the compiler of this build does so with the build's flags, SLP
# vectorization is turned off for the whole tree, since any rounding to single precision
# may be hit.
function(kolta_check_vector_conversions)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  include(CheckCXXSourceRuns)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  set(CMAKE_REQUIRED_FLAGS "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_runs([[
    struct V { double x, y, z; };
    __attribute__((noinline)) void Round(V* v, int n) {
      for (int i = 0; i < n; ++i) {
        v[i].x = static_cast<float>(v[i].x);
        v[i].y = static_cast<float>(v[i].y);
        v[i].z = static_cast<float>(v[i].z);
      }
    }
    int main() {
      V v[2] = {{1.0 + 1e-12, 1.0 + 1e-12, 1.0 + 1e-12}, {2.0 + 1e-12, 2.0 + 1e-12, 2.0 + 1e-12}};
      Round(v, 2);
      return v[0].x == 1.0 && v[0].y == 1.0 && v[0].z == 1.0 && v[1].x == 2.0 && v[1].y == 2.0 ? 0 : 1;
    }]] KOLTA_ROUNDS_IN_VECTORS_${config})
  if(NOT KOLTA_ROUNDS_IN_VECTORS_${config})
    message(STATUS "The compiler drops vectorized float round trips: building with -fno-tree-slp-vectorize")
    add_compile_options(-fno-tree-slp-vectorize)
  endif()
endfunction()
