# Start-up of the program to its first painted main window, next to a bare Qt program with one empty window
# of the same size; and the program's idle CPU. Included from bench/CMakeLists.txt when the GUI is built.
if(ZORVANE_GUI)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_executable(startup_bare_probe ${CMAKE_CURRENT_LIST_DIR}/startup/BareProbe.cpp)
    target_link_libraries(startup_bare_probe PRIVATE Qt6::Widgets)

    # The program's start-up in a probe that says when the main window is first painted. It lives in the
    # run-time folder, because the engine is loaded from the program's folder.
    add_executable(startup_zorvane_probe ${CMAKE_CURRENT_LIST_DIR}/startup/ZorvaneProbe.cpp)
    target_link_libraries(startup_zorvane_probe PRIVATE zorvane_main)
    target_compile_definitions(startup_zorvane_probe PRIVATE ZORVANE_RUNTIME_DIR="${ZORVANE_RUNTIME_DIR}")
    set_target_properties(startup_zorvane_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORVANE_RUNTIME_DIR})
    add_dependencies(startup_zorvane_probe Record zorvane_support_files)

    add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup/StartupBench.cpp)
    target_link_libraries(startup_bench PRIVATE benchmark::benchmark Qt6::Core)
    target_compile_definitions(startup_bench PRIVATE
        BARE_PROBE="$<TARGET_FILE:startup_bare_probe>"
        ZORVANE_PROBE="$<TARGET_FILE:startup_zorvane_probe>"
        ZORVANE_PROGRAM="$<TARGET_FILE:zorvane>")
    add_dependencies(startup_bench startup_bare_probe startup_zorvane_probe zorvane)
endif()
