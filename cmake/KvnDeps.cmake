# Third-party libraries. SDL3, Dear ImGui and Lua come from the bootstrap's cache (its
# deps.cmake); the rest are Debian's packages.
set(KVN_DEPS_FILE "$ENV{HOME}/.cache/kelvane/deps.cmake" CACHE FILEPATH "Written by tools/bootstrap.sh")
if(DEFINED ENV{KELVANE_CACHE})
  set(KVN_DEPS_FILE "$ENV{KELVANE_CACHE}/deps.cmake" CACHE FILEPATH "" FORCE)
endif()
if(NOT EXISTS "${KVN_DEPS_FILE}")
  message(FATAL_ERROR "${KVN_DEPS_FILE} is missing: run tools/bootstrap.sh first")
endif()
include("${KVN_DEPS_FILE}")

find_package(SDL3 3.2 REQUIRED CONFIG PATHS "${KVN_SDL3_PREFIX}" NO_DEFAULT_PATH)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(KVN_MINIZIP REQUIRED IMPORTED_TARGET minizip)
# SPIRV-Tools: the validator that a mod's custom post shader has to pass.
find_package(SPIRV-Tools REQUIRED CONFIG)
# FFmpeg: headers only. The program opens its libraries when a movie or a Vorbis stream first
# needs them (host/sound/ffmpegload.cpp), so it does not link them.
pkg_check_modules(KVN_FFMPEG REQUIRED libavformat libavcodec libswscale libavutil)

# Lua 5.5, C API only, as a static library with its own (quiet) warning settings.
file(GLOB kvn_lua_sources ${KVN_LUA_DIR}/src/*.c)
list(FILTER kvn_lua_sources EXCLUDE REGEX "/(lua|luac|onelua|ltests)\\.c$")
add_library(kvn_lua STATIC ${kvn_lua_sources})
target_include_directories(kvn_lua SYSTEM PUBLIC ${KVN_LUA_DIR}/src)
target_compile_definitions(kvn_lua PRIVATE LUA_USE_LINUX)
target_compile_options(kvn_lua PRIVATE -w)
set_target_properties(kvn_lua PROPERTIES LINKER_LANGUAGE C)
target_link_libraries(kvn_lua PUBLIC m ${CMAKE_DL_LIBS})

# Dear ImGui with its SDL3 platform and SDL GPU renderer backends, and its demo window (the debug
# overlay's View menu shows it).
add_library(kvn_imgui STATIC
  ${KVN_IMGUI_DIR}/imgui.cpp ${KVN_IMGUI_DIR}/imgui_draw.cpp ${KVN_IMGUI_DIR}/imgui_tables.cpp
  ${KVN_IMGUI_DIR}/imgui_widgets.cpp ${KVN_IMGUI_DIR}/imgui_demo.cpp
  ${KVN_IMGUI_DIR}/backends/imgui_impl_sdl3.cpp ${KVN_IMGUI_DIR}/backends/imgui_impl_sdlgpu3.cpp)
target_include_directories(kvn_imgui SYSTEM PUBLIC ${KVN_IMGUI_DIR} ${KVN_IMGUI_DIR}/backends)
target_compile_options(kvn_imgui PRIVATE -w)
target_link_libraries(kvn_imgui PUBLIC SDL3::SDL3)

# What every module of ours sees and links.
add_library(kvn_deps INTERFACE)
target_include_directories(kvn_deps INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_include_directories(kvn_deps SYSTEM INTERFACE ${KVN_FFMPEG_INCLUDE_DIRS})
target_compile_options(kvn_deps INTERFACE ${KVN_FFMPEG_CFLAGS_OTHER})
target_link_libraries(kvn_deps INTERFACE
  SDL3::SDL3 kvn_imgui kvn_lua ZLIB::ZLIB PNG::PNG PkgConfig::KVN_MINIZIP SPIRV-Tools-static
  Threads::Threads ${CMAKE_DL_LIBS} m)
