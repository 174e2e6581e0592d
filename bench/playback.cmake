# Whole playbacks through the player at real-time pace against peer decoders. Included by
# bench/CMakeLists.txt. It lives in the engine's folder, since the engine loads the decoder component from
# the folder of the file holding its code.
add_executable(playback_bench ${CMAKE_CURRENT_LIST_DIR}/PlaybackBench.cpp)
target_link_libraries(playback_bench PRIVATE RecordCore playback_host record_test_files benchmark::benchmark_main)
set_target_properties(playback_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORVANE_RUNTIME_DIR})
add_dependencies(playback_bench mp3dec)
