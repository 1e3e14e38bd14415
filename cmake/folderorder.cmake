# The folders of src/ in one order, lower first: a file includes headers of its own folder
# and of folders before it, never of one after it. Run as
#   cmake -DSOURCE_DIR=<src> "-DORDER=codes;system;..." "-DAPART=setup" -P folderorder.cmake
# A folder in APART is a program of its own: it includes no other folder and none includes it.
# Every include that runs back up is named with its file; a folder in neither list
# fails too, so a new folder gets its place before it gets code.
cmake_minimum_required(VERSION 3.25)

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(faults "")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
    continue()
  endif()
  list(FIND ORDER ${folder} rank)
  list(FIND APART ${folder} apart)
  if(rank EQUAL -1 AND apart EQUAL -1)
    string(APPEND faults "src/${folder}/: a folder with no place in the order\n")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  list(SORT files)
  foreach(f IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      string(REGEX REPLACE "/.*" "" target "${header}")
      if(target STREQUAL folder)
        continue()
      endif()
      list(FIND ORDER ${target} targetRank)
      list(FIND APART ${target} targetApart)
      if(NOT apart EQUAL -1 OR NOT targetApart EQUAL -1)
        string(APPEND faults "src/${f}: #include \"${header}\": ${folder} and ${target} share nothing\n")
      elseif(targetRank GREATER rank)
        string(APPEND faults "src/${f}: #include \"${header}\": ${folder} is below ${target}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  # Printed as they are (an error message would be wrapped), one fault a line.
  message(NOTICE "Includes against the folder order (${ORDER}):\n${faults}")
  message(FATAL_ERROR "src/ includes against the folder order")
endif()
