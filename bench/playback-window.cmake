# Playback of an MP3 from the main window into the private sound server: CPU and wakes next to mpg123
# playing the same file into the same sink. Included when the GUI is built.
add_executable(playback_window_bench ${CMAKE_CURRENT_LIST_DIR}/PlaybackWindowBench.cpp)
target_link_libraries(playback_window_bench PRIVATE zorvane_main benchmark::benchmark)
# The engine and the decoder component are loaded from the executable's own folder.
set_target_properties(playback_window_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORVANE_RUNTIME_DIR})
add_dependencies(playback_window_bench Record mp3dec zorvane_support_files)
