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

# kolta_object_library(NAME EXPORT_DEFINE SOURCES...)
# One layer of a shared library, compiled as the library is (hidden visibility, its export
# define); the shared library links the layers it is made of.
function(kolta_object_library name export_define)
  kolta_library_target(${name} OBJECT ${export_define} ${ARGN})
endfunction()

# kolta_tests(LIBRARY [LIBS...])
# Every tests/*.cpp beside the calling CMakeLists becomes one test program linked against
# LIBRARY (and LIBS) and KoltaTestSupport; tests/support/*.cpp are built once into the static
# library LIBRARY_test_support that every program links; tests/fixtures is passed as
# KOLTA_FIXTURES.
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
  foreach(src ${test_sources})
    get_filename_component(stem ${src} NAME_WE)
    set(target ${library}_${stem})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${support_libs} ${library} ${ARGN} KoltaTestSupport
                          GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_compile_definitions(${target} PRIVATE
      KOLTA_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
  endforeach()
endfunction()
