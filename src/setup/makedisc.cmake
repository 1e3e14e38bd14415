# Assembles the distribution folder from scratch (cmake -P), so nothing stale is left on it.
# In: DISC_DIR, SETUP_PROGRAM, TERMINAL_DIR (the terminal and the data files the build put beside it),
#     SETUP_SOURCE_DIR, MANUAL_PDF (the rendered operator's manual).
cmake_minimum_required(VERSION 3.25)

set(exe OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(data OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(REMOVE_RECURSE "${DISC_DIR}")
file(MAKE_DIRECTORY "${DISC_DIR}/INSTALL" "${DISC_DIR}/MANUAL" "${DISC_DIR}/ACR4")

function(put source target permissions)
  file(COPY_FILE "${source}" "${target}")
  file(CHMOD "${target}" PERMISSIONS ${permissions})
endfunction()

put("${SETUP_PROGRAM}" "${DISC_DIR}/Setup" "${exe}")
put("${SETUP_SOURCE_DIR}/install.sh" "${DISC_DIR}/INSTALL/SETUP.EXE" "${exe}")
# Setup starts ACR4/Acrobat.exe when no program opens PDF files: our PDF reader installer.
put("${SETUP_SOURCE_DIR}/readerinstall.sh" "${DISC_DIR}/ACR4/Acrobat.exe" "${exe}")
# Both installers report through the same sourced helper, found beside each of them.
foreach(folder INSTALL ACR4)
  put("${SETUP_SOURCE_DIR}/report.sh" "${DISC_DIR}/${folder}/report.sh" "${data}")
endforeach()
put("${SETUP_SOURCE_DIR}/zorvek.svg" "${DISC_DIR}/INSTALL/zorvek.svg" "${data}")
put("${TERMINAL_DIR}/zorvek" "${DISC_DIR}/INSTALL/zorvek" "${exe}")
foreach(name features.dat hotkeys.dat)
  if(EXISTS "${TERMINAL_DIR}/${name}")
    put("${TERMINAL_DIR}/${name}" "${DISC_DIR}/INSTALL/${name}" "${data}")
  else()
    message(STATUS "disc: ${name} is not built yet, left off the disc")
  endif()
endforeach()
# Setup's "ZORVEK-Win Operation" opens ./MANUAL/ZORVEK-WIN.pdf.
if(MANUAL_PDF AND EXISTS "${MANUAL_PDF}")
  put("${MANUAL_PDF}" "${DISC_DIR}/MANUAL/ZORVEK-WIN.pdf" "${data}")
else()
  message(STATUS "disc: the manual is not built yet, MANUAL/ left empty")
endif()
