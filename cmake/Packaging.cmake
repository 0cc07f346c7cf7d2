# The Debian package: `cmake --build build --target package`. Everything installed here lands
# under /usr; the program finds its address-search module in ../lib/solmaru beside bin/.
include(GNUInstallDirs)

set(SOLMARU_APP_ID "kr.co.solmaru.Orders")
set(_dist "${CMAKE_SOURCE_DIR}/dist")
set(_gen "${CMAKE_BINARY_DIR}/dist")

if(TARGET store-tool)
  # "store-tool" alone would be too general a name for /usr/bin.
  install(PROGRAMS $<TARGET_FILE:store-tool> DESTINATION ${CMAKE_INSTALL_BINDIR}
          RENAME solmaru-store-tool)
  # Stripping covers install(TARGETS) only.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/solmaru-store-tool\")
  endif()")
endif()

install(FILES "${_dist}/${SOLMARU_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${_dist}/${SOLMARU_APP_ID}.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${_dist}/${SOLMARU_APP_ID}.png"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
configure_file("${_dist}/${SOLMARU_APP_ID}.metainfo.xml" "${_gen}/${SOLMARU_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${_gen}/${SOLMARU_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants the changelog gzipped without a time stamp in the header.
configure_file("${_dist}/changelog" "${_gen}/changelog" @ONLY)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
add_custom_command(OUTPUT "${_gen}/changelog.gz"
  COMMAND ${GZIP_EXECUTABLE} -9nkf "${_gen}/changelog"
  DEPENDS "${_gen}/changelog" VERBATIM)
add_custom_target(solmaru_changelog ALL DEPENDS "${_gen}/changelog.gz")
set(_docdir ${CMAKE_INSTALL_DATADIR}/doc/solmaru)
install(FILES "${_dist}/copyright" "${_gen}/changelog.gz" "${CMAKE_SOURCE_DIR}/docs/supabase-setup.md"
        DESTINATION ${_docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME solmaru)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_VENDOR "솔마루")
set(CPACK_PACKAGE_CONTACT "솔마루 <tax@solmaru.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "order management desktop program for Solmaru staff")
# The first line comes from the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Keeps the partner directory, the blind restock schedule, the notice board
and FAQs, and the company's holidays and business hours in a Supabase
project. Includes solmaru-store-tool to inspect the local store.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What Qt loads by itself at run time and so no linker sees: Korean texts of the standard
# controls, the SVG and WebP image plugins, the web engine's helper process for the address
# page, and the app font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-translations-l10n, libqt6svg6, qt6-image-formats-plugins, libqt6webenginecore6-bin, fonts-noto-cjk")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
