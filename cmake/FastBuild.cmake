# Build speed: one precompiled header of the Qt and QCoro headers nearly every file includes,
# compiled once and reused by every target that links Qt Widgets, tests included (Qt Test's own
# headers stay out: its per-folder QT_TESTCASE_BUILDDIR would make the header unusable), and
# unity builds of the program's libraries. Both only change how fast things
# compile, never what: GCC falls back to the plain headers when a target's flags do not fit.
option(SOLMARU_PCH "Reuse precompiled Qt headers across targets" ON)
option(SOLMARU_UNITY "Unity builds of the program's libraries" ON)
option(SOLMARU_LLD "Link with lld where it is installed (a quarter of the GNU linker's time)" ON)

if(SOLMARU_LLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(SOLMARU_LD_LLD ld.lld)
  if(SOLMARU_LD_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

set(_solmaru_pch_headers
  <algorithm> <functional> <memory> <optional> <utility>
  <QByteArray> <QDateTime> <QDebug> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList>
  <QObject> <QPointer> <QProperty> <QPropertyNotifier> <QString> <QStringList> <QTimer> <QUrl>
  <QVariant> <QVariantMap>
  <QAbstractButton> <QApplication> <QComboBox> <QEvent> <QFrame> <QHBoxLayout> <QLabel>
  <QLineEdit> <QPainter> <QPushButton> <QScrollArea> <QTabWidget> <QToolButton> <QVBoxLayout>
  <QWidget>
  <QCoroTask>)

# What Qt Core-only targets (store, session, backend and their tests) share.
set(_solmaru_core_pch_headers
  <algorithm> <functional> <memory> <optional> <utility>
  <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QList> <QObject> <QPointer> <QString> <QStringList> <QVariant> <QVariantMap>)

if(SOLMARU_PCH)
  add_library(solmaru_core_pch STATIC "${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp")
  target_link_libraries(solmaru_core_pch PRIVATE project_options Qt6::Core)
  target_precompile_headers(solmaru_core_pch PRIVATE ${_solmaru_core_pch_headers})

  add_library(solmaru_pch STATIC "${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp")
  target_link_libraries(solmaru_pch PRIVATE project_options Qt6::Widgets QCoro6::Core)
  target_precompile_headers(solmaru_pch PRIVATE ${_solmaru_pch_headers})
endif()

# Whether target links `wanted` (Qt6::Widgets, ...), directly or through other targets.
function(_solmaru_links target wanted result)
  set(seen "")
  set(queue "${target}")
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${t}")
    if(t STREQUAL wanted)
      set(found TRUE)
      break()
    endif()
    if(NOT TARGET "${t}")
      continue()
    endif()
    get_target_property(aliased "${t}" ALIASED_TARGET)
    if(aliased)
      list(APPEND queue "${aliased}")
      continue()
    endif()
    get_target_property(imported "${t}" IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type "${t}" TYPE)
    set(libs "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(l "${t}" LINK_LIBRARIES)
      if(l)
        list(APPEND libs ${l})
      endif()
    endif()
    get_target_property(il "${t}" INTERFACE_LINK_LIBRARIES)
    if(il)
      list(APPEND libs ${il})
    endif()
    foreach(x IN LISTS libs)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" x "${x}")
      if(NOT x MATCHES "^\\$<")
        list(APPEND queue "${x}")
      endif()
    endforeach()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

function(_solmaru_targets_in dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _solmaru_targets_in("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once, after every folder was added.
function(solmaru_apply_fast_build)
  _solmaru_targets_in("${CMAKE_SOURCE_DIR}" targets)
  foreach(t IN LISTS targets)
    if(t MATCHES "^solmaru_(core_)?pch$")
      continue()
    endif()
    get_target_property(type "${t}" TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|MODULE_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(source_dir "${t}" SOURCE_DIR)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${source_dir}")
    if(rel MATCHES "^(localbase|fuzz)")
      continue()
    endif()
    if(SOLMARU_PCH)
      _solmaru_links("${t}" Qt6::Widgets widgets)
      if(widgets)
        target_precompile_headers("${t}" REUSE_FROM solmaru_pch)
      else()
        _solmaru_links("${t}" Qt6::Core core)
        get_target_property(own_pch "${t}" PRECOMPILE_HEADERS)
        get_target_property(reused "${t}" PRECOMPILE_HEADERS_REUSE_FROM)
        if(core AND NOT own_pch AND NOT reused)
          target_precompile_headers("${t}" REUSE_FROM solmaru_core_pch)
        endif()
      endif()
    endif()
    if(SOLMARU_UNITY AND rel MATCHES "^src/" AND type STREQUAL "STATIC_LIBRARY")
      set_target_properties("${t}" PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
    endif()
  endforeach()
endfunction()
