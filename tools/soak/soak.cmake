# velkaron-soak: the game on seeded random input for as many frames as asked, checking its
# invariants after every frame. Included from the top-level CMakeLists.txt.
add_executable(velkaron-soak "${CMAKE_CURRENT_LIST_DIR}/main.cpp")
target_link_libraries(velkaron-soak PRIVATE velkaron_simlib)
