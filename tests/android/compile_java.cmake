# The Java sources of the Android app (android/app) and of the game's own
# Java classes (NativeRunnable, GameMessages) compile with javac, for Java 8
# as the app builds them, against stand-ins of the few Android and SDL
# classes they use (tests/android/stubs), with every lint warning an error.
#   cmake -DJAVAC=javac -DROOT=repository -DOUT=folder -P compile_java.cmake
foreach(var JAVAC ROOT OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(GLOB_RECURSE stubs ${ROOT}/tests/android/stubs/*.java)
file(GLOB_RECURSE sources ${ROOT}/android/app/src/main/java/*.java ${ROOT}/src/engine/java/android/*.java)
if(NOT sources)
  message(FATAL_ERROR "no Java sources under ${ROOT}/android/app/src/main/java")
endif()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/stubs ${OUT}/app)
execute_process(COMMAND ${JAVAC} --release 8 -encoding UTF-8 -nowarn -d ${OUT}/stubs ${stubs}
  RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "the Android stand-ins do not compile")
endif()
execute_process(COMMAND ${JAVAC} --release 8 -encoding UTF-8 -Xlint:all -Werror
  -classpath ${OUT}/stubs -d ${OUT}/app ${sources} RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "the Android app's Java sources do not compile")
endif()
list(LENGTH sources count)
message(STATUS "${count} Java sources of the Android app compile")
