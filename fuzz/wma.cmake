# Fuzz targets of the WMA readers.
#   fuzz_wma_file     the engine's operations on a WMA file, over the runtime's module loaded from beside it
#   fuzz_asf_header   our ASF header reader, the attributes and the metadata editor, linked directly
zorvane_fuzz_target(fuzz_wma_file WmaFileFuzz.cpp RecordCore record_test_files recording_sink test_support)
add_dependencies(fuzz_wma_file wmruntime)

zorvane_fuzz_target(fuzz_asf_header AsfHeaderFuzz.cpp wm)
target_include_directories(fuzz_asf_header PRIVATE ${PROJECT_SOURCE_DIR}/platform/wm/src)
