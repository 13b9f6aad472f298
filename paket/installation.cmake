# Installation: the programs into bin/, what they ship into share/lx/ (found relative to the
# program file, so the build tree and an installed tree both work), the desktop entry, the icon
# the German manual pages and the package's documentation folder (changelog, copyright). CPack
# builds one Debian package from the same rules.
include(GNUInstallDirs)

install(TARGETS lx lxcli enginecheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# lxcli's PDF writer, which lxcli finds relative to its own place (bin/../lib/lx/).
install(TARGETS lxpdf RUNTIME DESTINATION lib/lx)
install(FILES ${CMAKE_SOURCE_DIR}/lx/app/Talpo-Hilfe.html DESTINATION ${CMAKE_INSTALL_DATADIR}/lx)
install(FILES ${CMAKE_SOURCE_DIR}/muster/Talpo.Ini
              ${CMAKE_SOURCE_DIR}/muster/journal.DB ${CMAKE_SOURCE_DIR}/muster/journal1.DB
              ${CMAKE_SOURCE_DIR}/muster/kntplan.DB ${CMAKE_SOURCE_DIR}/muster/konten.DB
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lx/muster)
install(FILES ${CMAKE_SOURCE_DIR}/paket/lx.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/paket/lx.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/paket/lxcli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
install(FILES ${CMAKE_SOURCE_DIR}/paket/lxcli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/paket/lx.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
install(FILES ${CMAKE_SOURCE_DIR}/paket/lx.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The documentation folder of a Debian package: the changelog compressed, the copyright as it is.
set(LX_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${LX_CHANGELOG_GZ}
                   COMMAND sh -c "gzip -9n -c '${CMAKE_SOURCE_DIR}/paket/changelog' > '${LX_CHANGELOG_GZ}'"
                   DEPENDS ${CMAKE_SOURCE_DIR}/paket/changelog VERBATIM)
add_custom_target(lx_changelog ALL DEPENDS ${LX_CHANGELOG_GZ})
install(FILES ${LX_CHANGELOG_GZ} ${CMAKE_SOURCE_DIR}/paket/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "lx <lx@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Doppelte Buchhaltung mit Einnahmen-Ausgaben-Rechnung (Österreich)")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Doppelte Buchhaltung in deutscher Sprache für kleine österreichische Betriebe und Vereine: "
    "Journal, Kontenplan, Hauptbuch, UST-Voranmeldung und Einnahmen-Ausgaben-Rechnung. "
    "Mit dem Befehlszeilenbegleiter lxcli und der Prüfung der Datenbankmaschine enginecheck.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries (SQLCipher, OpenSSL, nettle, libxml2, Qt) are found by dpkg-shlibdeps from the programs
# (enginecheck loads the engine at run time; lx links it, so it is among them). The German
# standard buttons come from Qt's translations, the printing font from Liberation; documents
# and receipts are opened through xdg-open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation2, libxml2, xdg-utils")
include(CPack)
