# Read by cpack once for each generator: the Debian package holds what
# cmake --install puts under the prefix, the archive the distribution folder.
# The package is made from the build against the system's C library, the
# archive from the static one; each build refuses the other. Both are dated
# by SOURCE_DATE_EPOCH: as given, else in a git checkout the last commit's time.
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
source_date_epoch(${CPACK_KALVONT_SOURCE})
if(CPACK_GENERATOR STREQUAL "DEB")
  if(CPACK_KALVONT_STATIC)
    message(FATAL_ERROR "The Debian package is made in a build without cmake/musl-static.cmake")
  endif()
  set(CPACK_COMPONENTS_ALL program)
  set(CPACK_DEB_COMPONENT_INSTALL OFF)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  # Without it the package would silently have no Depends.
  find_program(SHLIBDEPS_EXECUTABLE dpkg-shlibdeps)
  if(NOT SHLIBDEPS_EXECUTABLE)
    message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps for its Depends (Debian: dpkg-dev)")
  endif()
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  if(NOT CPACK_KALVONT_STATIC)
    message(FATAL_ERROR "The Linux archive is made in a static build "
      "(cmake/musl-static.cmake, cmake/musl-static-aarch64.cmake)")
  endif()
  set(CPACK_COMPONENTS_ALL dist)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  # Named by the processor its programs run on (x86_64, aarch64); the folder
  # it unpacks to is named as the file is.
  set(CPACK_PACKAGE_FILE_NAME "kalvont-${CPACK_PACKAGE_VERSION}-linux-${CPACK_KALVONT_PROCESSOR}")
  set(CPACK_ARCHIVE_DIST_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}")
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/archive_as_root.cmake)
endif()
