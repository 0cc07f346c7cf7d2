# Configures a tiny project that uses solmaru_controller_library and checks the outcome.
#   cmake -DMODULE=<cmake/ControllerLibrary.cmake> -DCASES=<this folder> -DCASE=<name>
#         -DEXPECT=pass|fail -DWORK=<scratch folder> [-DMESSAGE=<text the failure names>] -P run_case.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/src")
file(WRITE "${WORK}/src/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(controller_boundary LANGUAGES CXX)
set(CASES \"${CASES}\")
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network)
include(\"${MODULE}\")
# Stand-ins for the program's own targets.
add_library(project_options INTERFACE)
add_library(kit_state STATIC \"${CASES}/controller.cpp\")
target_link_libraries(kit_state PUBLIC Qt6::Core)
include(\"${CASES}/${CASE}.cmake\")
")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${WORK}/src" -B "${WORK}/build" -G Ninja
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXPECT STREQUAL "pass" AND NOT rc EQUAL 0)
  message(FATAL_ERROR "${CASE}: the configure failed but should pass:\n${out}\n${err}")
endif()
if(EXPECT STREQUAL "fail")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${CASE}: the configure passed but should have refused the controller")
  endif()
  string(REPLACE "\n" " " flat "${err}")
  string(REGEX REPLACE " +" " " flat "${flat}")
  if(NOT flat MATCHES "${MESSAGE}")
    message(FATAL_ERROR "${CASE}: failed without naming \"${MESSAGE}\":\n${err}")
  endif()
endif()
file(REMOVE_RECURSE "${WORK}")
