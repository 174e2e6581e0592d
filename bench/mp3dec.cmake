# The MP3 probe benchmark against ffprobe. Included by bench/CMakeLists.txt. It lives beside the engine's
# folder layout, since the engine loads the decoder component from the folder of the file holding its code.
add_executable(mp3dec_bench ${CMAKE_CURRENT_LIST_DIR}/Mp3ProbeBench.cpp)
target_link_libraries(mp3dec_bench PRIVATE RecordCore mp3dec_test_files benchmark::benchmark_main)
set_target_properties(mp3dec_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORVANE_RUNTIME_DIR})
add_dependencies(mp3dec_bench mp3dec)
