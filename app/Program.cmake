# The program Zorvane. The engine is reached only through RecordIO (loaded at run time, never linked).
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)

# The drawn pictures, shared by the program and the generator of the support files.
add_library(zorvane_art STATIC art/Artwork.h art/BuiltInPictures.cpp art/BuiltInPictures.h art/SkinArt.cpp art/PictureArt.cpp)
target_include_directories(zorvane_art PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zorvane_art PUBLIC Qt6::Gui)

# Draws the notification-area pictures into the program's folder, and the built-in pictures that are
# compiled into the program, at build time.
add_executable(zorvane_assets art/AssetWriter.cpp)
target_link_libraries(zorvane_assets PRIVATE zorvane_art)

set(ZORVANE_TRAY_FILES ti.ico ti_rec.ico ti_rec_p.ico ti_play.ico ti_play_p.ico)
list(TRANSFORM ZORVANE_TRAY_FILES PREPEND ${ZORVANE_RUNTIME_DIR}/ OUTPUT_VARIABLE ZORVANE_TRAY_OUTPUTS)
set(ZORVANE_ART_DIR ${CMAKE_CURRENT_BINARY_DIR}/art)
set(ZORVANE_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(ZORVANE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(ZORVANE_ICON_OUTPUTS)
foreach(size ${ZORVANE_ICON_SIZES})
    list(APPEND ZORVANE_ICON_OUTPUTS ${ZORVANE_ICON_DIR}/hicolor/${size}x${size}/apps/zorvane.png)
endforeach()
set(ZORVANE_ART_FILES skin.argb seek-groove.argb seek-knob.argb status.argb reels.argb digits.argb glyphs.argb)
list(TRANSFORM ZORVANE_ART_FILES PREPEND ${ZORVANE_ART_DIR}/ OUTPUT_VARIABLE ZORVANE_ART_OUTPUTS)
add_custom_command(
    OUTPUT ${ZORVANE_TRAY_OUTPUTS} ${ZORVANE_ART_OUTPUTS} ${ZORVANE_ICON_OUTPUTS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORVANE_ART_DIR}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:zorvane_assets> ${ZORVANE_RUNTIME_DIR}
            ${ZORVANE_ART_DIR} ${ZORVANE_ICON_DIR} ${ZORVANE_ICON_SIZES}
    DEPENDS zorvane_assets
    COMMENT "Drawing the program's pictures")
add_custom_command(
    OUTPUT ${ZORVANE_RUNTIME_DIR}/help.html
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/help.html ${ZORVANE_RUNTIME_DIR}/help.html
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/help.html)
add_custom_target(zorvane_support_files DEPENDS ${ZORVANE_TRAY_OUTPUTS} ${ZORVANE_ICON_OUTPUTS}
                                                ${ZORVANE_RUNTIME_DIR}/help.html)

# Everything of the program but its entry, so that tests build the main window as the program does.
add_library(zorvane_main STATIC
    common.cpp
    devices/MixerDevices.cpp
    dialogs/About.cpp
    dialogs/About.ui
    dialogs/ChangeTag.cpp
    dialogs/ChangeTag.ui
    dialogs/DialogOwner.cpp
    dialogs/FileExists.cpp
    dialogs/FileExists.ui
    dialogs/MessageBoxes.cpp
    dialogs/OptionsDialog.cpp
    dialogs/OptionsDialog.ui
    dialogs/Queue.cpp
    dialogs/Queue.ui
    dialogs/SaveDialog.cpp
    engine/EngineBridge.cpp
    queue/queue.cpp
    queue/QueueAddress.cpp
    queue/QueueRunner.cpp
    queue/QueueSchedule.cpp
    settings/AutoStart.cpp
    settings/IniFile.cpp
    settings/Settings.cpp
    start/ProgramFolder.cpp
    start/ProgramStart.cpp
    start/StartupPrefetch.cpp
    window/CommandLine.cpp
    window/Meters.cpp
    window/MixerButton.cpp
    window/OptionsLauncher.cpp
    window/Playback.cpp
    window/RealTimeLog.cpp
    window/RecordingControl.cpp
    window/SeekBar.cpp
    window/Shell.cpp
    window/SilenceRules.cpp
    window/TagAndAbout.cpp
    window/TargetFile.cpp
    window/Zorvane.cpp
    window/Zorvane.ui)
# The product's home page, shown and opened by the about box: a web address, nothing else.
set(ZORVANE_HOME_PAGE "https://calvessa.example/" CACHE STRING "The product's home page (http or https)")
if(NOT ZORVANE_HOME_PAGE MATCHES "^https?://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~:/?#@!$&'()*+,;=%-]*)?$")
    message(FATAL_ERROR "ZORVANE_HOME_PAGE must be an http or https address: ${ZORVANE_HOME_PAGE}")
endif()
target_compile_definitions(zorvane_main PRIVATE ZORVANE_HOME_PAGE="${ZORVANE_HOME_PAGE}")
set_target_properties(zorvane_main PROPERTIES AUTOMOC ON AUTOUIC ON
    AUTOUIC_SEARCH_PATHS "${CMAKE_CURRENT_SOURCE_DIR}/window;${CMAKE_CURRENT_SOURCE_DIR}/dialogs")
set_source_files_properties(${ZORVANE_ART_OUTPUTS} PROPERTIES GENERATED TRUE)
# Stored as they are, so that start-up reads the pixels in place.
qt_add_resources(zorvane_main zorvane_art_pictures PREFIX /art BASE ${ZORVANE_ART_DIR} FILES ${ZORVANE_ART_OUTPUTS}
    OPTIONS -no-compress)
# The desktop entry's template, from which the program writes its autostart entry.
qt_add_resources(zorvane_main zorvane_desktop_entry PREFIX /desktop BASE settings FILES settings/zorvane.desktop.in)
# The forms' generated headers too, so that tests reach the components by their names.
target_include_directories(zorvane_main PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/zorvane_main_autogen/include)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(zorvane_main PUBLIC Qt6::Widgets controls kestmixer RecordIO win zorvane_art
    PRIVATE PkgConfig::FONTCONFIG wave)

add_executable(zorvane main.cpp)
target_link_libraries(zorvane PRIVATE zorvane_main)
set_target_properties(zorvane PROPERTIES OUTPUT_NAME zorvane RUNTIME_OUTPUT_DIRECTORY ${ZORVANE_RUNTIME_DIR})
add_dependencies(zorvane zorvane_support_files)
# The engine beside the program, so that building the program gives a folder that runs.
if(TARGET Record)
    add_dependencies(zorvane Record)
endif()

# An install keeps the run-time layout: everything in <prefix>/lib/zorvane, a link in <prefix>/bin.
set(ZORVANE_INSTALL_DIR lib/zorvane)
install(TARGETS zorvane Record win wave kestmixer mp3dec wmruntime
    RUNTIME DESTINATION ${ZORVANE_INSTALL_DIR}
    LIBRARY DESTINATION ${ZORVANE_INSTALL_DIR})
install(FILES ${ZORVANE_TRAY_OUTPUTS} ${ZORVANE_RUNTIME_DIR}/help.html DESTINATION ${ZORVANE_INSTALL_DIR})
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK ../${ZORVANE_INSTALL_DIR}/zorvane \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/zorvane\" SYMBOLIC)")
# The menu entry (from the autostart entry's template) and the icon, where desktops look for them.
set(ZORVANE_DESKTOP_EXEC zorvane)
configure_file(settings/zorvane.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/zorvane.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zorvane.desktop DESTINATION share/applications)
install(DIRECTORY ${ZORVANE_ICON_DIR}/hicolor DESTINATION share/icons)
