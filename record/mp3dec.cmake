# MP3 reading through the decoder component: the glue that loads the component at run time (it is never
# linked) and drives it through its descriptor. Its objects go wherever the engine's objects go.
add_library(record_mp3dec OBJECT
    ${CMAKE_CURRENT_LIST_DIR}/DecoderGlue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DecoderGlue.h
    ${CMAKE_CURRENT_LIST_DIR}/DecoderState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DecoderState.h
    ${CMAKE_CURRENT_LIST_DIR}/DecoderWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DecoderWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/InitMp3Engine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InitMp3Engine.h
    ${CMAKE_CURRENT_LIST_DIR}/OutputDescriptor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OutputDescriptor.h)
set_target_properties(record_mp3dec PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(record_mp3dec PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(record_mp3dec PUBLIC mp3dec_descriptor win ${CMAKE_DL_LIBS})
target_link_libraries(RecordCore PUBLIC record_mp3dec $<TARGET_OBJECTS:record_mp3dec>)
# The engine loads the component from its own folder at run time, so the component is built with it.
add_dependencies(Record mp3dec)
