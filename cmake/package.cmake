# `cpack -G DEB` in the build folder: a Debian package of what `cmake --install`
# installs. Its dependencies are worked out from the programs' libraries
# (the Debian Qt and ALSA packages); Qt's platform plugins come on top, as
# no program links them.
set(CPACK_PACKAGE_NAME talvenor)
set(CPACK_PACKAGE_VENDOR "Talvenor developers")
set(CPACK_PACKAGE_CONTACT "Talvenor developers <talvenor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "record, play back and measure a GNSS receiver's serial stream")
set(CPACK_PACKAGE_DESCRIPTION "Records a satellite-navigation receiver's serial stream byte for \
byte, plays recordings back, decodes NMEA, BINR and BINR2, shows the navigation solution live, \
measures accuracy and converts binary recordings to NMEA, GPX, KML and CSV.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
