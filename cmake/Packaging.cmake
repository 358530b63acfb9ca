# SPDX-License-Identifier: GPL-2.0-or-later
# The programs installed beside the application, and the Debian package.
# dpkg-shlibdeps finds the linked libraries (Qt, libjpeg, the C and C++
# runtimes) with their least versions. What it cannot see is named: the
# media libraries and SDL, bound at run time, and the Qt plugins the windows
# load (the X11 platform, the SVG icons). scripts/check-deb.sh proves the list
# on a fresh Debian 12.
install(TARGETS quib-convert quib-play quib-transcode quib-libinfo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

include(ManualPages)

# The package's own documents: the machine-readable copyright and the changelog.
set(QUIB_PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quib-video-converter)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
  COMMAND ${QUIB_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/data/package/changelog > ${CMAKE_BINARY_DIR}/package/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/data/package/changelog
  COMMENT "Package changelog")
add_custom_target(quib-package-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION ${QUIB_PACKAGE_DOC_DIR})

# One completion file serves both programs; bash-completion loads it by the command's name.
foreach(program quib-convert quib-play)
  install(FILES ${PROJECT_SOURCE_DIR}/data/completion/quib.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()

quib_add_manual_page(quib-video-converter "batch video converter with preview, trimming and cropping"
  INCLUDES settings.h2m see-also.h2m)
quib_add_manual_page(quib-convert "convert video and audio files with the converter's settings"
  INCLUDES settings.h2m see-also.h2m)
quib_add_manual_page(quib-play "play a file the way the converter's preview does" INCLUDES see-also.h2m)
quib_add_manual_page(quib-transcode "convert or describe media files with the converter's engine"
  INCLUDES see-also.h2m)
quib_add_manual_page(quib-libinfo "show the media libraries the converter binds" INCLUDES see-also.h2m)

set(CPACK_PACKAGE_NAME quib-video-converter)
set(CPACK_PACKAGE_VENDOR "Quib")
set(CPACK_PACKAGE_CONTACT "Quib Video Converter <packages@quibvidira.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Batch video converter with preview, trimming and cropping")
set(CPACK_PACKAGE_DESCRIPTION
"Quib Video Converter converts video and audio files in batches into a
catalogue of formats and device profiles: MP4 with H.264, H.265 or AV1,
WebM with VP9, Matroska, AVI, MPEG-1 and MPEG-2, WMV, DV, and sound alone
as MP3, AAC, M4A, WMA, WAV, Ogg Vorbis, AC-3, Opus or FLAC.

Each file of the list can be trimmed, cropped, zoomed, colour-adjusted and
watermarked with text and pictures, previewed in an embedded player and
snapshotted; one run converts every ticked file while a progress window
shows the picture being converted.

The package holds the desktop application and the command-line programs
quib-convert (batch conversion with the application's settings), quib-play,
quib-transcode and quib-libinfo. The FFmpeg libraries and SDL are bound at
run time.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.quibvidira.com/")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageStrip.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6svg6, qt6-qpa-plugins, \
libavcodec59, libavformat59, libavutil57, libavfilter8, libswscale6, libswresample4, libavdevice59, \
libsdl2-2.0-0")
include(CPack)
