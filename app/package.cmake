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
  "and Brevanta shows the salary that buys the same life there and how much"
  "more or less groceries, housing, utilities, transportation and health care"
  "cost. The figures are the U.S. Bureau of Economic Analysis's Regional Price"
  "Parities with employer health-insurance premiums by state.")
# The desktop entry names installed paths, so the package installs where the build was configured to.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${BREVANTA_MAKER_ADDRESS}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's layout is measured in Tahoma and Arial; without them it falls back to other fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
