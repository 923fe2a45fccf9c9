# The Debian package: `cpack -G DEB` in a build configured with the prefix it
# installs to (scripts/package.sh). The architecture comes from dpkg and the
# library dependencies from dpkg-shlibdeps (Debian dpkg-dev).
string(REGEX REPLACE "^www\\." "" maker_host "${BREVANTA_MAKER_ADDRESS}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brevanta)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR Brevanta)
set(CPACK_PACKAGE_CONTACT "Brevanta maintainers <packages@${maker_host}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compare the cost of living in two US cities")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Pick where you live and where you want to live, type your annual salary,"
  "and Brevanta shows the salary that keeps pace with the target city's price"
  "level (prices only: no taxes) and how much more or less groceries, housing,"
  "utilities, transportation and health care cost. The figures are the U.S."
  "Bureau of Economic Analysis's Regional Price Parities with employer"
  "health-insurance premiums by state.")
# The desktop entry names installed paths, so the package installs where the build was configured to.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${BREVANTA_MAKER_ADDRESS}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's layout is measured in Tahoma and Arial: other fonts make captions overlap their values.
# Added to what dpkg-shlibdeps finds. Nothing recommends qt6-wayland: under it Qt 6.4 draws its own
# title bar, with a maximise button the window does not have (README).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What Debian asks of every package: a machine-readable copyright file, a
# changelog and a manual page, the last two compressed as `gzip -9n` does.
set(package_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/brevanta)
execute_process(COMMAND date -u -R -d "${BREVANTA_RELEASE_DATE} 12:00 UTC"
                OUTPUT_VARIABLE release_time OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(package/copyright.in copyright @ONLY)
set(compressed)
foreach(file IN ITEMS changelog brevanta.1)
  configure_file(package/${file}.in ${file} @ONLY)
  set(staged ${CMAKE_CURRENT_BINARY_DIR}/compressed/${file})
  add_custom_command(OUTPUT ${staged}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/${file} ${staged}
    COMMAND gzip -9nf ${staged}
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${file}
    VERBATIM)
  list(APPEND compressed ${staged}.gz)
endforeach()
add_custom_target(brevanta_package_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/compressed/changelog.gz
        DESTINATION ${package_doc_dir})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/compressed/brevanta.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

include(CPack)
