# The Debian package: cpack -G DEB in the build folder writes zelnorak_<version>_<arch>.deb from
# the install rules, with the shared libraries the binary really needs as its dependencies.
set(CPACK_PACKAGE_NAME zelnorak)
set(CPACK_PACKAGE_VENDOR "Ketra CD-R Firmware Updater developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ketra CD-R Firmware Updater: replace the firmware of CD-R drives")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
# Installed binaries carry no debugging symbols.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZELNORAK_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found through fontconfig at run time, so no library link names them: Liberation serves Arial
# and Courier New; the IPA Gothic faces serve the Japanese code page.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# The system sounds: libcanberra is opened when the first sound plays, so dpkg-shlibdeps does
# not see it; without it the program is silent.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, libcanberra0, sound-theme-freedesktop")
# The synopsis is the summary above; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"A desktop utility, first designed for Windows 3.1, that lists the CD-R
drives on the SCSI buses, builds a firmware image from an Intel HEX file,
sends it to the chosen drive with WRITE BUFFER mode 5, whole or in
8192-byte pieces, and checks that the drive comes back.

It runs on win16, its own platform layer: a real window (SDL2), an
emulated SCSI bus with emulated CD-R drives for trying it out, and the
Linux SCSI generic driver for real drives.")

include(CPack)
