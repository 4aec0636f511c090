# Installs the program like a desktop app (the executable, its desktop entry, icon and AppStream
# metainfo, named by TW_APP_ID) and makes a Debian package of that with CPack.
include(GNUInstallDirs)

set(TW_EXECUTABLE "tidewatcher")

set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/tidewatcher.desktop.in ${packaging_out}/${TW_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/tidewatcher.metainfo.xml.in
               ${packaging_out}/${TW_APP_ID}.metainfo.xml @ONLY)

install(TARGETS tidewatcher RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging_out}/${TW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/brand/TidewatcherMark.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${TW_APP_ID}.svg)
install(FILES ${packaging_out}/${TW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# What the desktops need to tell the program which window is in front: the KWin script it loads while it
# runs, and the GNOME Shell extension the user enables (the Shell looks for it under its own folder).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kwin/front-window.js
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tidewatcher/kwin)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/gnome-shell/metadata.json
              ${PROJECT_SOURCE_DIR}/packaging/gnome-shell/extension.js
        DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions/front-window@ex.kestrelworks.Quillora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tidewatcher)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tidewatcher developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Resource monitor in the system tray with a year of usage history")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Samples the machine every 1, 2 or 5 seconds, keeps a year of usage history in a local SQLite file\n\
and explains from that history whether the RAM kept up with your work.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the executable links decide the dependencies; nothing is listed by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
