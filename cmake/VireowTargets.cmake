# Warnings on our own code only; as errors when VIREOW_WERROR is on (the README commands and CI turn
# it on; whoever packages the suite with another compiler is not stopped by a new warning).
option(VIREOW_WERROR "Treat warnings of our own code as errors" OFF)

function(vireow_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VIREOW_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A GoogleTest executable registered with CTest, one process per test.
function(vireow_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  vireow_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VIREOW_LINK=;VIREOW_TRACE=")
endfunction()

# A test executable of widgets: GoogleTest with one shared main that starts a QApplication on the
# offscreen platform before any test runs. The main is compiled once for all of them.
function(vireow_widget_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  if(NOT TARGET vireow_widget_test_main)
    add_library(vireow_widget_test_main STATIC ${PROJECT_SOURCE_DIR}/cmake/widget_test_main.cpp)
    target_link_libraries(vireow_widget_test_main PUBLIC Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
    vireow_warnings(vireow_widget_test_main)
  endif()
  add_executable(${name} ${T_SOURCES})
  vireow_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vireow_widget_test_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VIREOW_LINK=;VIREOW_TRACE=")
endfunction()
