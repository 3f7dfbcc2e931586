# Libraries the engine layer links (all from Debian packages; see scripts/deps.sh).
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
find_package(CURL REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATHS /usr/include/stb REQUIRED)
target_link_libraries(engine PUBLIC PkgConfig::TINYXML2 CURL::libcurl)
target_include_directories(engine PUBLIC ${STB_INCLUDE_DIR})
