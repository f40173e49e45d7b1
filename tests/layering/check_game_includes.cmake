# Fails when a file of a game folder includes SDL, Box2D or JNI: they belong
# to the engine alone. (Box2D's headers sit on the compiler's default path,
# so the game's include path cannot keep them out the way it keeps out the
# engine's own headers.) Run as: cmake -DSRC=<src> -DFOLDERS=<a;b> -P this.
set(_offences)
foreach(folder ${FOLDERS})
  file(GLOB_RECURSE _files ${SRC}/${folder}/*.cpp ${SRC}/${folder}/*.h)
  foreach(f ${_files})
    file(STRINGS ${f} _hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL[^>\"]*|box2d/[^>\"]*|jni\\.h)[>\"]")
    foreach(h ${_hits})
      list(APPEND _offences "${f}: ${h}")
    endforeach()
  endforeach()
endforeach()
if(_offences)
  list(JOIN _offences "\n  " _text)
  message(FATAL_ERROR "game code includes what only the engine may:\n  ${_text}")
endif()
message(STATUS "no game file includes SDL, Box2D or JNI (${FOLDERS})")
