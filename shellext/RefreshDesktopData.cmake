# Rebuilds the shared MIME database and the desktop's application cache of one data folder
# (KOLTA_DATA_DIR, ".../share") after files were installed into it or removed from it.
# Nothing happens for a staged install (DESTDIR) or where the tools are missing.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
find_program(KOLTA_UPDATE_MIME update-mime-database)
find_program(KOLTA_UPDATE_DESKTOP update-desktop-database)
if(KOLTA_UPDATE_MIME AND IS_DIRECTORY "${KOLTA_DATA_DIR}/mime/packages")
  # Quiet: it warns of every folder outside the desktop's search path, as a staging prefix is.
  execute_process(COMMAND "${KOLTA_UPDATE_MIME}" "${KOLTA_DATA_DIR}/mime" RESULT_VARIABLE status
                  OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(WARNING "update-mime-database ${KOLTA_DATA_DIR}/mime failed (${status}): ${errors}")
  endif()
endif()
if(KOLTA_UPDATE_DESKTOP AND IS_DIRECTORY "${KOLTA_DATA_DIR}/applications")
  execute_process(COMMAND "${KOLTA_UPDATE_DESKTOP}" "${KOLTA_DATA_DIR}/applications" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(WARNING "update-desktop-database ${KOLTA_DATA_DIR}/applications failed: ${status}")
  endif()
endif()
