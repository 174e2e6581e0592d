# The player of every playback (CPlaybackMusic), PlaybackMap, and the work of the playback exports.
# Included by record/CMakeLists.txt; its objects go wherever the engine's objects go.
add_library(record_playback OBJECT
    ${CMAKE_CURRENT_LIST_DIR}/Playback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Playback.h
    ${CMAKE_CURRENT_LIST_DIR}/PlaybackMap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlaybackMap.h
    ${CMAKE_CURRENT_LIST_DIR}/PlaybackMusic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlaybackMusic.h)
set_target_properties(record_playback PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(record_playback PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(record_playback PUBLIC win wave Threads::Threads)
target_link_libraries(RecordCore PUBLIC record_playback $<TARGET_OBJECTS:record_playback>)
