# What `cmake --install` puts where, for packages (scripts/make-deb.sh): the binary, the resources it
# reads at run time, the desktop entry, the icon at the sizes desktops look for, and the AppStream
# metadata. The icons and metadata are made by the package script; here they are only placed.
include(GNUInstallDirs)
install(TARGETS huebloom RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/" DESTINATION ${CMAKE_INSTALL_DATADIR}/huebloom/resources
        PATTERN "CREDITS.md" EXCLUDE)
install(FILES "${PROJECT_SOURCE_DIR}/resources/CREDITS.md" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/huebloom)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/huebloom.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The Flatpak manifest cannot be built here (its runtime is not reachable); its syntax and sources are.
find_program(HUEBLOOM_PYTHON3 python3)
if(HUEBLOOM_PYTHON3)
  add_test(NAME flatpak_manifest COMMAND ${HUEBLOOM_PYTHON3} "${PROJECT_SOURCE_DIR}/packaging/flatpak/check-manifest.py")
endif()
