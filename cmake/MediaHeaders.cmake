# SPDX-License-Identifier: GPL-2.0-or-later
# The engine binds the media libraries and SDL at run time, so it needs their
# headers but must never link them: these targets carry include paths only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED
  libavcodec libavformat libavutil libavfilter libswscale libswresample libavdevice)
pkg_check_modules(SDL2 REQUIRED sdl2)

add_library(quib_media_headers INTERFACE)
target_include_directories(quib_media_headers SYSTEM INTERFACE
  ${FFMPEG_INCLUDE_DIRS} ${SDL2_INCLUDE_DIRS})
target_compile_options(quib_media_headers INTERFACE ${SDL2_CFLAGS_OTHER})
