# cmake --install and the .deb: the programs in bin/, our shared libraries in lib/vireow/ (private to
# the suite, found through the RUNPATH), the demo home as the template a per-user home is made from,
# and a desktop entry with its icon.
include(GNUInstallDirs)

set(VIREOW_PRIVATE_LIBDIR lib/vireow)
foreach(target VireoW vireow-link VireoW_excel vireow vireow_sim pickbox hexfield exehost)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../${VIREOW_PRIVATE_LIBDIR};$ORIGIN")
endforeach()

install(TARGETS VireoW vireow-link VireoW_excel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vireow vireow_sim pickbox hexfield exehost LIBRARY DESTINATION ${VIREOW_PRIVATE_LIBDIR})
install(DIRECTORY demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vireow/home)
# The demo files the build makes from their readable sources (the test process files).
install(DIRECTORY ${PROJECT_BINARY_DIR}/demo-generated/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vireow/home)
install(FILES packaging/vireow.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/vireow.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vireow)
set(CPACK_PACKAGE_VENDOR "VireoW")
set(CPACK_PACKAGE_CONTACT "VireoW developers <vireow@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bench service suite for camcorders (adjustment memory, tests, diagnosis)")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The libraries the programs link are found by dpkg-shlibdeps; the Japanese standard buttons come
# from Qt's translations, which no library pulls in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/driver ${CMAKE_BINARY_DIR}/sim
    ${CMAKE_BINARY_DIR}/controls ${CMAKE_BINARY_DIR}/launcher)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-ipafont-gothic")
include(CPack)
