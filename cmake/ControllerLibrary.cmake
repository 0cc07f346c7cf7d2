# solmaru_controller_library(<name> SOURCES <files...> [LIBS <targets...>])
#
# A feature's controllers as a static library of their own: state only, no widgets. It links
# kit_state and the given LIBS publicly. At the end of the configure run (when every target and
# link is known) the whole link closure is walked, INTERFACE_LINK_LIBRARIES and LINK_LIBRARIES
# of every target reached, private static links included; Qt Widgets or Qt Gui anywhere in it
# stops the configure with the chain that pulled it in.
function(solmaru_controller_library name)
  cmake_parse_arguments(C "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${C_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC project_options kit_state ${C_LIBS})
  solmaru_check_controller(${name})
endfunction()

# Registers the check for a target made some other way.
function(solmaru_check_controller target)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL _solmaru_check_controller \"${target}\")")
endfunction()

# The targets one link item names: $<LINK_ONLY:x> and other generator expressions are read
# for every target name inside them (both branches of a condition count), ::@ markers dropped.
function(_solmaru_link_items item out)
  set(names "")
  if(item MATCHES "^::@")
    # a directory marker of target_link_libraries called from another folder
  elseif(item MATCHES "\\$<")
    string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" tokens "${item}")
    foreach(t IN LISTS tokens)
      if(TARGET "${t}")
        list(APPEND names "${t}")
      endif()
    endforeach()
  elseif(TARGET "${item}")
    list(APPEND names "${item}")
  endif()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

function(_solmaru_check_controller target)
  set(forbidden Qt6::Widgets Qt6::Gui Qt::Widgets Qt::Gui)
  set(queue "${target}")
  set(seen "${target}")
  set("_from_${target}" "")
  while(queue)
    list(POP_FRONT queue current)
    set(real "${current}")
    get_target_property(aliased "${current}" ALIASED_TARGET)
    if(aliased)
      set(real "${aliased}")
    endif()
    if(real IN_LIST forbidden OR current IN_LIST forbidden)
      # The chain from the controller to the forbidden library.
      set(chain "${current}")
      set(step "${current}")
      while(NOT "${_from_${step}}" STREQUAL "")
        set(step "${_from_${step}}")
        list(PREPEND chain "${step}")
      endwhile()
      list(JOIN chain " -> " chain_text)
      message(FATAL_ERROR
        "Controller library ${target} links Qt Widgets or Gui: ${chain_text}. "
        "Controllers link only kit_state and other state libraries.")
    endif()
    set(links "")
    get_target_property(type "${real}" TYPE)
    get_target_property(interface_links "${real}" INTERFACE_LINK_LIBRARIES)
    if(interface_links)
      list(APPEND links ${interface_links})
    endif()
    # A library's own links reach the program too when it is static; imported targets and
    # interface libraries have only the interface ones.
    get_target_property(imported "${real}" IMPORTED)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own_links "${real}" LINK_LIBRARIES)
      if(own_links)
        list(APPEND links ${own_links})
      endif()
    endif()
    foreach(item IN LISTS links)
      _solmaru_link_items("${item}" names)
      foreach(n IN LISTS names)
        if(NOT n IN_LIST seen)
          list(APPEND seen "${n}")
          list(APPEND queue "${n}")
          set("_from_${n}" "${current}")
        endif()
      endforeach()
    endforeach()
  endwhile()
endfunction()
