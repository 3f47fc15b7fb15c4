# Linux: the programs, their desktop entries, metainfo and icons, the user
# guide, and the Debian package of them all.
include(GNUInstallDirs)

foreach(rule_set IN ITEMS a b)
    string(TOUPPER ${rule_set} RULE_SET_UPPER)
    set(PROGRAM velmora-${rule_set})
    set(APP_ID org.velmora.Velmora${RULE_SET_UPPER})
    configure_file(velmora.desktop.in ${APP_ID}.desktop @ONLY)
    configure_file(velmora.metainfo.xml.in ${APP_ID}.metainfo.xml @ONLY)

    install(TARGETS ${PROGRAM} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES icons/${APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(size IN ITEMS 48 64 128 256)
        install(FILES icons/${APP_ID}-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${APP_ID}.png)
    endforeach()
endforeach()
install(FILES ${VELMORA_USER_GUIDE} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# Runtime dependencies come from the libraries the programs link, not from a hand-kept list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
