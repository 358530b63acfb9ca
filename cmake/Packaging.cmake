# SPDX-License-Identifier: GPL-2.0-or-later
# The programs installed beside the application, and the Debian package.
# dpkg-shlibdeps finds the linked libraries (Qt, libjpeg, the C and C++
# runtimes) with their least versions. What it cannot see is named: the
# media libraries and SDL, bound at run time, and the Qt plugins the windows
# load (the X11 platform, the SVG icons). scripts/check-deb.sh proves the list
# on a fresh Debian 12.
install(TARGETS quib-convert quib-transcode quib-libinfo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(CPACK_PACKAGE_NAME quib-video-converter)
set(CPACK_PACKAGE_VENDOR "Quib")
set(CPACK_PACKAGE_CONTACT "Quib Video Converter <packages@quibvidira.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Batch video converter with preview, trimming and cropping")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6svg6, qt6-qpa-plugins, \
libavcodec59, libavformat59, libavutil57, libavfilter8, libswscale6, libswresample4, libavdevice59, \
libsdl2-2.0-0")
include(CPack)
