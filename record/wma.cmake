# CWmaMusic, its reader callback and the WMA genre table, over the media runtime layer (platform/wm).
# Included by record/CMakeLists.txt; the engine links record_wma into its libraries.
add_library(record_wma OBJECT
    ${CMAKE_CURRENT_LIST_DIR}/WmaCallback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WmaCallback.h
    ${CMAKE_CURRENT_LIST_DIR}/WmaGenreNames.h
    ${CMAKE_CURRENT_LIST_DIR}/WmaMediaTypeBuffer.h
    ${CMAKE_CURRENT_LIST_DIR}/WmaMusic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WmaMusic.h
    ${CMAKE_CURRENT_LIST_DIR}/WmaTags.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WmaWriting.cpp)
set_target_properties(record_wma PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(record_wma PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(record_wma PUBLIC wm_loader wm_text win wave Threads::Threads)
add_dependencies(record_wma wmruntime)
target_link_libraries(RecordCore PUBLIC record_wma $<TARGET_OBJECTS:record_wma> $<TARGET_OBJECTS:wm_loader>)
