# add_qt_test(NAME <name> SOURCES <files...> LIBS <targets...> [LOCALBASE] [XVFB] [WEBENGINE])
#
# One Qt Test executable registered with CTest. Every test gets the offscreen platform, a UTF-8
# locale and a store folder of its own. LOCALBASE marks tests that need the local backend:
# scripts/test exports SOLMARU_TEST_ENV (the .env that scripts/localbase-up wrote) and
# LOCALBASE_STATE (its state folder with localbase.env); such tests fail without them.
# XVFB runs the test under xvfb-run instead of offscreen (web views). WEBENGINE marks tests that load
# the web engine: under the sanitizers its own sized deletes, which do not match, and the leaks of its
# start-up (whose stacks end in libraries built without frame pointers) are not reported; memory
# errors and undefined behaviour still are.
function(add_qt_test)
  cmake_parse_arguments(T "LOCALBASE;XVFB;WEBENGINE" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE project_options Qt6::Test ${T_LIBS})
  set(store_dir "${CMAKE_BINARY_DIR}/test-stores/${T_NAME}")
  if(T_XVFB)
    add_test(NAME ${T_NAME} COMMAND xvfb-run -a $<TARGET_FILE:${T_NAME}>)
    set(platform "")
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(platform "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "${platform};LANG=C.UTF-8;LC_ALL=C.UTF-8;SOLMARU_DATA_DIR=${store_dir};QTWEBENGINE_DISABLE_SANDBOX=1"
    TIMEOUT 300)
  if(T_WEBENGINE AND SOLMARU_SANITIZE)
    set_tests_properties(${T_NAME} PROPERTIES
      ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0:detect_leaks=0")
  endif()
  if(T_LOCALBASE)
    set_tests_properties(${T_NAME} PROPERTIES LABELS localbase RESOURCE_LOCK localbase)
  endif()
endfunction()
