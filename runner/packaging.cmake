# The Debian package of the host program (cpack -G DEB; tools/package builds
# it). Its name, version and maker come from the project's own settings.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumomusic)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${LUMO_COMPANY_NAME}")
set(CPACK_PACKAGE_CONTACT "${LUMO_COMPANY_NAME} <${LUMO_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "background music player for shops")
# The extended description (the summary is its first line).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The shop player of the LumoMusic background-music service: signed in once
with a four-digit device code, it plays a programme chosen for the store's
type and hours, gaplessly and unattended, and recovers by itself from
network loss and server faults. Its interface is in Korean.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUMO_WEB_BASE_URL}")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# What the binaries link is found by dpkg-shlibdeps (the program's own
# library in its private folder included); what is loaded at run time
# without being linked is named here: the QML modules the views import, Qt's
# window-system plug-ins, the GStreamer elements the player builds, the
# Korean font. The sign-in is kept only in a Secret Service, so one is
# needed: gnome-keyring, KDE's wallet daemon or KeePassXC (each provides the
# service's D-Bus interface). The default server address is https: the
# system's certificates.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}/app")
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtmultimedia
  qml6-module-qt-labs-lottieqt
  qt6-qpa-plugins qt6-image-formats-plugins libqt6svg6
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  fonts-noto-cjk
  "gnome-keyring | libkf5wallet-bin | keepassxc"
  ca-certificates)

# The files every package carries: its copyright, its changelog and the
# program's manual page.
set(LUMO_DOC_DIR share/doc/${CPACK_PACKAGE_NAME})
# The changelog is the version information screen's release history.
set(LUMO_PACKAGE_DOC "${CMAKE_BINARY_DIR}/package-doc")
configure_file("${CMAKE_CURRENT_LIST_DIR}/copyright.in" "${LUMO_PACKAGE_DOC}/copyright" @ONLY)
configure_file("${CMAKE_CURRENT_LIST_DIR}/changelog.in" "${LUMO_PACKAGE_DOC}/changelog" @ONLY)
add_custom_command(OUTPUT "${LUMO_PACKAGE_DOC}/changelog.gz"
  COMMAND gzip -9n -c "${LUMO_PACKAGE_DOC}/changelog" > "${LUMO_PACKAGE_DOC}/changelog.gz"
  DEPENDS "${LUMO_PACKAGE_DOC}/changelog" VERBATIM)
add_custom_command(OUTPUT "${LUMO_PACKAGE_DOC}/lumomusic_app.1.gz"
  COMMAND gzip -9n -c "${CMAKE_CURRENT_LIST_DIR}/lumomusic_app.1" > "${LUMO_PACKAGE_DOC}/lumomusic_app.1.gz"
  DEPENDS "${CMAKE_CURRENT_LIST_DIR}/lumomusic_app.1" VERBATIM)
add_custom_target(lumo_package_doc ALL DEPENDS "${LUMO_PACKAGE_DOC}/changelog.gz" "${LUMO_PACKAGE_DOC}/lumomusic_app.1.gz")
install(FILES "${LUMO_PACKAGE_DOC}/copyright" "${LUMO_PACKAGE_DOC}/changelog.gz" DESTINATION "${LUMO_DOC_DIR}")
install(FILES "${LUMO_PACKAGE_DOC}/lumomusic_app.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
include(CPack)
