# The WMA benchmarks: recording pipeline and writer against ffmpeg's encoder, tag rewrite against ffmpeg's
# remux. Included by bench/CMakeLists.txt.
add_executable(wma_bench ${CMAKE_CURRENT_LIST_DIR}/WmaBench.cpp)
target_link_libraries(wma_bench PRIVATE RecordCore test_host test_support benchmark::benchmark_main)
# The engine loads the runtime's module from beside the benchmark program.
set_target_properties(wma_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORVANE_RUNTIME_DIR})
