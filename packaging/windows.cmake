# Windows: both programs and the user guide in one folder, made into an
# installer (NSIS) that adds Start-menu entries and an uninstaller listed in
# Add/Remove Programs, and into a portable zip of the same folder.
install(TARGETS velmora-a velmora-b RUNTIME DESTINATION .)

# The guide as a .txt file, which Windows opens with a double click: UTF-8
# with a byte-order mark and CR LF line ends, so every Notepad reads it right.
file(READ ${VELMORA_USER_GUIDE} user_guide)
string(ASCII 239 187 191 utf8_mark)
file(CONFIGURE OUTPUT user-guide.zh-TW.txt CONTENT "${utf8_mark}${user_guide}" @ONLY NEWLINE_STYLE CRLF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELMORA_USER_GUIDE})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/user-guide.zh-TW.txt DESTINATION .)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Velmora)
set(CPACK_NSIS_PACKAGE_NAME "Velmora 點字檔整理工具")
set(CPACK_NSIS_DISPLAY_NAME "Velmora 點字檔整理工具")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# The two programs share most of their bytes: compressed as one stream, the
# installer is half the size, in the same time.
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# A 64-bit Unicode installer, as the programs are 64-bit and the names
# Chinese (cpack cannot pass makensis an option with a space in it, so it is
# said in the script). The Start-menu folder is "Velmora". CPack's uninstaller
# deletes our key under the vendor's but leaves the vendor's, empty: it goes too.
set(CPACK_NSIS_DEFINES "
  Target amd64-unicode
  !define MUI_STARTMENUPAGE_DEFAULTFOLDER \"Velmora\"
  Function un.onUninstSuccess
    DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"
  FunctionEnd
")
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_SOURCE_DIR}/icons/org.velmora.VelmoraA.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_SOURCE_DIR}/icons/org.velmora.VelmoraA.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME velmora-a.exe)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# CPack's stand-in licence text is not ours to show.
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
# Installing over an older version removes that one first, silently with /S.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)

# Start-menu entries named as on Linux; a shortcut to an .exe shows its icon.
set(start_menu_entries
    "Velmora 點字檔整理 A" velmora-a.exe
    "Velmora 點字檔整理 B" velmora-b.exe
    "Velmora 使用說明" user-guide.zh-TW.txt)
set(CPACK_NSIS_CREATE_ICONS_EXTRA "")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "")
while(start_menu_entries)
    list(POP_FRONT start_menu_entries name target)
    string(APPEND CPACK_NSIS_CREATE_ICONS_EXTRA
        "  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\${name}.lnk\" \"$INSTDIR\\${target}\"\n")
    # The uninstaller names the folder it reads back from the registry $MUI_TEMP.
    string(APPEND CPACK_NSIS_DELETE_ICONS_EXTRA "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\${name}.lnk\"\n")
endwhile()
