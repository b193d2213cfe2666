# cmake -DLIBRARY=<name> -DFOLDER=<include/<name> folder> -P CheckUmbrella.cmake
# Fails naming every public header that the library's umbrella header <name>.h leaves out,
# so that a header added later cannot be forgotten there.
file(STRINGS ${FOLDER}/${LIBRARY}.h lines REGEX "^[ \t]*#[ \t]*include")
file(GLOB headers RELATIVE ${FOLDER} ${FOLDER}/*.h)
set(missing "")
foreach(header ${headers})
  if(header STREQUAL "${LIBRARY}.h")
    continue()
  endif()
  string(REPLACE "." "\\." pattern ${header})
  if(NOT lines MATCHES "[<\"/]${pattern}[>\"]")
    list(APPEND missing ${header})
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " text)
  message(FATAL_ERROR "<${LIBRARY}/${LIBRARY}.h> does not include: ${text}")
endif()
