# Run by the DOS build (cmake -P) in its build folder: the programs (KALVONT,
# INSTALL: their paths) as DOS users get them.
# - NAME.img: a 1.44 MB floppy, labelled KALVONT, holding both programs,
#   README.TXT (from SOURCE/doc/dos) and LICENSE.TXT in its root, from where
#   INSTALL copies KALVONT.EXE into the first directory of PATH;
# - KALVONT.ZIP: a FreeDOS package, named as FreeDOS names a package (by its
#   file, as its LSM is named), which FreeDOS's package tools unpack into its
#   own directory: APPINFO\KALVONT.LSM (from SOURCE/pkg/freedos, for VERSION),
#   BIN\KALVONT.EXE, and DOC\KALVONT\README.TXT and LICENSE.TXT. Its BIN is
#   on FreeDOS's PATH, where KALVONT.EXE is in place already: INSTALL.EXE,
#   which would have nothing to do there, stays with the floppy.
# Texts are plain ASCII with CR LF line ends. With SOURCE_DATE_EPOCH set, every
# date in both is its date (UTC) and the floppy's serial number is its value:
# two builds of one commit are the same bytes. Needs mtools (MFORMAT, MCOPY)
# and Info-ZIP's zip (ZIP_PROGRAM).
include(${CMAKE_CURRENT_LIST_DIR}/dist_files.cmake)

set(work ${NAME}.files)
file(REMOVE_RECURSE ${work} ${NAME}.img KALVONT.ZIP)
set(package ${work}/package)
file(MAKE_DIRECTORY ${package}/APPINFO ${package}/BIN ${package}/DOC/KALVONT)
file(COPY ${KALVONT} DESTINATION ${package}/BIN)
file(READ ${SOURCE}/doc/dos/README.TXT readme)
file(READ ${SOURCE}/LICENSE licence)
write_crlf(${package}/DOC/KALVONT/README.TXT "${readme}")
write_crlf(${package}/DOC/KALVONT/LICENSE.TXT "${licence}")
string(TIMESTAMP ENTERED "%Y-%m-%d" UTC)  # SOURCE_DATE_EPOCH's date when it is set
configure_file(${SOURCE}/pkg/freedos/KALVONT.LSM.in ${work}/KALVONT.LSM @ONLY)
file(READ ${work}/KALVONT.LSM lsm)
write_crlf(${package}/APPINFO/KALVONT.LSM "${lsm}")
make_zip(KALVONT.ZIP DOS IN ${package}
  DIRS APPINFO BIN DOC DOC/KALVONT
  FILES APPINFO/KALVONT.LSM DOC/KALVONT/README.TXT DOC/KALVONT/LICENSE.TXT
  PROGRAMS BIN/KALVONT.EXE)

# mtools dates the floppy's entries by SOURCE_DATE_EPOCH, in local time.
set(mtools ${CMAKE_COMMAND} -E env TZ=UTC0)
set(serial)
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  math(EXPR number "$ENV{SOURCE_DATE_EPOCH} & 0xFFFFFFFF" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" number ${number})
  set(serial -N ${number})
endif()
execute_process(COMMAND ${mtools} ${MFORMAT} -C -f 1440 -v KALVONT ${serial} -i ${NAME}.img ::
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${mtools} ${MCOPY} -i ${NAME}.img
    ${package}/BIN/KALVONT.EXE ${INSTALL}
    ${package}/DOC/KALVONT/README.TXT ${package}/DOC/KALVONT/LICENSE.TXT ::/
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${work})
