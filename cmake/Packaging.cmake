# The programs installed beside the application, and the Debian package.
# The media libraries and SDL are bound at run time, so the package names
# them as dependencies instead of linking them.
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
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6, libstdc++6, libqt6core6, libqt6gui6, libqt6widgets6, libqt6dbus6, libqt6svg6, qt6-qpa-plugins, \
libjpeg62-turbo, libavcodec59, libavformat59, libavutil57, libavfilter8, libswscale6, libswresample4, \
libavdevice59, libsdl2-2.0-0")
include(CPack)
