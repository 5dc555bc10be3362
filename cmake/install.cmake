# Installing keeps the app folder's layout under the prefix (bin/, libexec/marrowvane/,
# share/marrowvane/), so the application finds its kubectl, its Starter Kit and its Python runtime
# relative to its own binary wherever it is installed. A desktop gets an entry, icons and AppStream
# data; nothing the tests use is installed.

install(TARGETS marrowvane RUNTIME DESTINATION bin)
# The supervisor every action's program runs under.
install(TARGETS actionsupervisor RUNTIME DESTINATION libexec/marrowvane)
# The app folder's two links, as they are: the kubectl found when configuring and the Python
# runtime's prefix.
install(FILES ${MARROWVANE_APP_DIR}/libexec/marrowvane/kubectl DESTINATION libexec/marrowvane)
install(FILES ${MARROWVANE_APP_DIR}/share/marrowvane/python3 DESTINATION share/marrowvane)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/Starter Kit" DESTINATION share/marrowvane
        USE_SOURCE_PERMISSIONS)
# The server --demo starts, without its own tests and the tests' stand-in kubectl.
install(FILES ${MARROWVANE_DEMO_FILES} DESTINATION share/marrowvane/fakecluster)

# The icon: the drawing itself and PNGs at the sizes desktops look for, rendered from it.
find_program(MARROWVANE_RSVG_CONVERT rsvg-convert)
if(NOT MARROWVANE_RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert was not found on PATH; it renders the icon's PNGs. Install it "
                        "(Debian: apt-get install librsvg2-bin) and configure again.")
endif()
set(_icon ${PROJECT_SOURCE_DIR}/resources/desktop/app-icon.svg)
set(_pngs)
foreach(size 16 22 24 32 48 64 128 256 512)
    set(_folder ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
    set(_png ${_folder}/${MARROWVANE_BUNDLE_ID}.png)
    add_custom_command(OUTPUT ${_png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_folder}
        COMMAND ${MARROWVANE_RSVG_CONVERT} --width ${size} --height ${size} --output ${_png} ${_icon}
        DEPENDS ${_icon}
        VERBATIM)
    list(APPEND _pngs ${_png})
    install(FILES ${_png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(appicons ALL DEPENDS ${_pngs})
install(FILES ${_icon} DESTINATION share/icons/hicolor/scalable/apps RENAME ${MARROWVANE_BUNDLE_ID}.svg)

# The desktop entry names the installed binary by its full path, known only when installing (the
# prefix can be chosen then).
install(CODE "
    set(MARROWVANE_BUNDLE_ID [[${MARROWVANE_BUNDLE_ID}]])
    set(_template [[${PROJECT_SOURCE_DIR}/resources/desktop/marrowvane.desktop.in]])
    set(_staged [[${CMAKE_BINARY_DIR}/desktop/${MARROWVANE_BUNDLE_ID}.desktop]])
    include([[${PROJECT_SOURCE_DIR}/cmake/desktopentry.cmake]])
")
# The release's date is the build's (or SOURCE_DATE_EPOCH's, for a reproducible build).
string(TIMESTAMP MARROWVANE_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(resources/desktop/marrowvane.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/desktop/${MARROWVANE_BUNDLE_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${MARROWVANE_BUNDLE_ID}.metainfo.xml DESTINATION share/metainfo)

# The Debian package (cpack -G DEB): installed under /usr, stripped, depending on the libraries the
# binary links (found by dpkg-shlibdeps) and on what it loads or runs: the SVG plug-ins,
# kubectl, and python3 for the demo cluster.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE _architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT _architecture)
    set(_architecture amd64)
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marrowvane)
set(CPACK_PACKAGE_VENDOR Marrowvane)
set(CPACK_PACKAGE_CONTACT "Marrowvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Look at and operate Kubernetes clusters through kubectl")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${MARROWVANE_BUILD_NUMBER})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${_architecture})
set(MARROWVANE_DEB_FILE
    marrowvane_${PROJECT_VERSION}-${MARROWVANE_BUILD_NUMBER}_${_architecture}.deb)
set(CPACK_DEBIAN_FILE_NAME ${MARROWVANE_DEB_FILE})
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
A desktop application with which you look at and operate Kubernetes clusters. It never
talks to a cluster's API itself: every operation runs kubectl and reads what it prints.")
if(MARROWVANE_HOME_URL)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MARROWVANE_HOME_URL})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "kubectl | kubernetes-client, libqt6svg6, python3")
include(CPack)
