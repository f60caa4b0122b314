# cmake --install and the .deb: the programs in bin/, our shared libraries in lib/<triplet>/vireow/
# (private to the suite, found through the RUNPATH), the demo home as the template a per-user home is
# made from, a desktop entry with its icon, AppStream metadata, manual pages and bash completion.
include(GNUInstallDirs)

# CPack's .deb calls ldconfig from its maintainer scripts for any library in or right below
# /usr/lib; ldconfig never looks into a private folder, so ours sits one level deeper, in the
# multiarch folder, where Debian keeps private libraries too.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(VIREOW_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/vireow)
else()
  set(VIREOW_PRIVATE_LIBDIR lib/vireow)
endif()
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
install(FILES packaging/vireow.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/vireow-link.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME vireow-link)

# Debian's documentation: the copyright file as it is, the changelog and manual pages gzipped with
# no name or time stamp inside, so the same sources give the same package.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(VIREOW_DEB_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
configure_file(packaging/changelog.Debian.in ${packaging_out}/changelog.Debian @ONLY)
find_program(VIREOW_GZIP gzip REQUIRED)
set(compressed)
foreach(source ${packaging_out}/changelog.Debian ${PROJECT_SOURCE_DIR}/packaging/man/VireoW.1
        ${PROJECT_SOURCE_DIR}/packaging/man/VireoW_excel.1 ${PROJECT_SOURCE_DIR}/packaging/man/vireow-link.1)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${packaging_out}/gz/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${source} ${packaging_out}/gz/${name}
                     COMMAND ${VIREOW_GZIP} -9nf ${packaging_out}/gz/${name}
                     DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${packaging_out}/gz/${name}.gz)
endforeach()
add_custom_target(vireow_package_docs ALL DEPENDS ${compressed})
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/vireow)
install(FILES packaging/copyright ${packaging_out}/gz/changelog.Debian.gz DESTINATION ${docdir})
install(FILES packaging/vireow.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vireow)
install(FILES ${packaging_out}/gz/VireoW.1.gz ${packaging_out}/gz/VireoW_excel.1.gz ${packaging_out}/gz/vireow-link.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vireow)
set(CPACK_PACKAGE_VENDOR "VireoW")
set(CPACK_PACKAGE_CONTACT "VireoW developers <vireow@users.noreply.vireow.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bench service suite for camcorders (adjustment memory, tests, diagnosis)")
set(CPACK_PACKAGE_DESCRIPTION
    "VireoW reads, edits and writes a camcorder's adjustment memory through an
interface unit on the PC's parallel port, runs automatic adjustments and tests,
checks the camcorder's switches and reads its self-diagnosis history. Every
write first keeps the memory as a restore point.

The package holds the program VireoW, the data converter VireoW_excel
(adjustment data files to and from CSV and XLSX) and the command-line link tool
vireow-link. On its first start the program makes the per-user home
~/.local/share/VireoW from a demo home that selects a simulated camcorder; set
Link=ppdev in that home's VireoW.ini for a real interface unit.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# Installed without their symbols, as Debian expects of a binary package.
set(CPACK_STRIP_FILES ON)
# The libraries the programs link are found by dpkg-shlibdeps; the Japanese standard buttons come
# from Qt's translations, which no library pulls in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/driver ${CMAKE_BINARY_DIR}/sim
    ${CMAKE_BINARY_DIR}/controls ${CMAKE_BINARY_DIR}/launcher)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-ipafont-gothic")
include(CPack)

if(VIREOW_TESTS)
  add_test(NAME package.bash_completion
           COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/tests/completion_test.sh
                   ${PROJECT_SOURCE_DIR}/packaging/vireow-link.bash-completion)
  # Packs what the build made and checks the package as Debian's tools do.
  add_test(NAME package.lintian COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/tests/package_test.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(package.lintian PROPERTIES TIMEOUT 300)
endif()
