# The program's MP3 recording with its meters running from the private sound server: CPU next to ffmpeg
# recording the same source at the same time, and the meters' latency. Included when the GUI is built.
add_executable(recording_bench ${CMAKE_CURRENT_LIST_DIR}/RecordingBench.cpp)
target_link_libraries(recording_bench PRIVATE zorvane_main benchmark::benchmark)
# The engine is loaded from the executable's own folder.
set_target_properties(recording_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORVANE_RUNTIME_DIR})
add_dependencies(recording_bench Record zorvane_support_files)
