# State libraries, Network and private static links are fine.
add_library(records STATIC "${CASES}/controller.cpp")
target_link_libraries(records PUBLIC Qt6::Network PRIVATE kit_state)
solmaru_controller_library(good_controller SOURCES "${CASES}/controller.cpp" LIBS records)
