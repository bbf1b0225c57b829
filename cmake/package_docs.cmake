# Run by cpack while it stages the package (CPACK_INSTALL_SCRIPTS): the
# documents a Debian package carries, which `make install` leaves out.
# The version has no Debian revision (a native package), so the changelog
# is changelog.gz; it is compressed with no name or time stamp in it, so
# the same sources give the same package bytes.
set(docs "${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${CPACK_PACKAGE_NAME}")
file(INSTALL "${CMAKE_CURRENT_LIST_DIR}/package/copyright" DESTINATION "${docs}")
set(changelog "$ENV{DESTDIR}${docs}/changelog.gz")
execute_process(COMMAND gzip -9n -c "${CMAKE_CURRENT_LIST_DIR}/package/changelog" OUTPUT_FILE "${changelog}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip of the changelog failed")
endif()
