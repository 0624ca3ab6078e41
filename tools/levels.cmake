# Level tools: replaying input scripts through the real tick, checking level
# files, and (with the game's drawing code) rendering levels to pictures.
add_library(brakkel_levelkit STATIC ${CMAKE_CURRENT_LIST_DIR}/levelkit.cpp)
target_link_libraries(brakkel_levelkit PUBLIC brakkel_engine)
target_include_directories(brakkel_levelkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})

add_executable(replay ${CMAKE_CURRENT_LIST_DIR}/replay.cpp)
target_link_libraries(replay PRIVATE brakkel_levelkit)

add_executable(levelcheck ${CMAKE_CURRENT_LIST_DIR}/levelcheck.cpp)
target_link_libraries(levelcheck PRIVATE brakkel_levelkit)
