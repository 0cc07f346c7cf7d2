# Gui behind a generator expression still counts.
solmaru_controller_library(gui_controller SOURCES "${CASES}/controller.cpp")
target_link_libraries(gui_controller PRIVATE $<$<CONFIG:Release>:Qt6::Gui>)
