# Read by cpack once for each generator: the Debian package holds what
# cmake --install puts under the prefix, the archive the distribution folder.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL program)
  set(CPACK_DEB_COMPONENT_INSTALL OFF)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  # Without it the package would silently have no Depends.
  find_program(SHLIBDEPS_EXECUTABLE dpkg-shlibdeps)
  if(NOT SHLIBDEPS_EXECUTABLE)
    message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps for its Depends (Debian: dpkg-dev)")
  endif()
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_COMPONENTS_ALL dist)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  # The folder it unpacks to is named as the file is.
  set(CPACK_PACKAGE_FILE_NAME "kalvont-${CPACK_PACKAGE_VERSION}")
  set(CPACK_ARCHIVE_DIST_FILE_NAME "kalvont-${CPACK_PACKAGE_VERSION}")
endif()
