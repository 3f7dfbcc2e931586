# Libraries the game code links.
find_package(SQLite3 REQUIRED)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
target_link_libraries(tarvoquest_game PUBLIC SQLite::SQLite3)
target_include_directories(tarvoquest_game PUBLIC ${RAPIDJSON_INCLUDE_DIR})
