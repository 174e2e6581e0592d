# The recording queue's start accuracy in real time, from the private sound server. Included when the GUI
# is built.
add_executable(queue_bench ${CMAKE_CURRENT_LIST_DIR}/QueueStartBench.cpp)
target_link_libraries(queue_bench PRIVATE zorvane_main benchmark::benchmark)
# The engine is loaded from the executable's own folder.
set_target_properties(queue_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORVANE_RUNTIME_DIR})
add_dependencies(queue_bench Record zorvane_support_files)
