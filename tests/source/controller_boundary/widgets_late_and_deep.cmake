# Widgets two links away, linked only after the controller was declared.
solmaru_controller_library(bad_controller SOURCES "${CASES}/controller.cpp" LIBS labels)
add_library(labels STATIC "${CASES}/controller.cpp")
add_library(views INTERFACE)
target_link_libraries(labels PRIVATE views)
target_link_libraries(views INTERFACE Qt6::Widgets)
