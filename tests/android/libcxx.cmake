# Configures and builds tests/android/libcxx: every source of the Android
# build checked against LLVM's libc++ 14 with __ANDROID__.
#   cmake -DROOT=repository -DOUT=folder [-DJOBS=n] -P libcxx.cmake
foreach(var ROOT OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
if(NOT DEFINED JOBS)
  set(JOBS 2)
endif()
find_program(CLANGXX NAMES clang++-14 clang++ REQUIRED)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${ROOT}/tests/android/libcxx -B ${OUT} -G Ninja
  -DCMAKE_CXX_COMPILER=${CLANGXX} RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "the libc++ check could not be configured")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${OUT} -j ${JOBS} -- -k 0 RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "sources of the Android build do not compile against libc++ 14 (above)")
endif()
message(STATUS "every source of the Android build compiles against libc++ 14")
