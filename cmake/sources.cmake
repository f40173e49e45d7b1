# The program's sources by layer, for the desktop build (CMakeLists.txt) and
# the Android build (android/app/jni/CMakeLists.txt) alike, so that the two
# cannot drift apart.
#
#   skyguard_sources(SRC_DIR)
#
# sets in the caller's scope:
#   SKYGUARD_GAME_FOLDERS          the game's folders of src/: every one but engine, app, host
#                                  and platform
#   SKYGUARD_ENGINE_SOURCES        src/engine
#   SKYGUARD_GAME_SOURCES          the game's folders
#   SKYGUARD_APP_SOURCES           src/app, main.cpp included (it is SDL_main on a phone)
#   SKYGUARD_DESKTOP_ONLY_SOURCES  what only a desktop builds: src/host, the C++ stand-in for the
#                                  phone's host, which a phone must never have (its host is the app
#                                  around the game, reached through JNI)
#   SKYGUARD_PHONE_SOURCES         what the phone builds: every source of src/ but the
#                                  desktop-only ones
# Everything else of src/app (the automation server, the offscreen and headless drivers, the
# soak) needs only a file system and the standard streams, and builds on a phone too.
set(SKYGUARD_DESKTOP_ONLY_FOLDERS host)

# Every source under the folders `dirs` of `src`, into `out`.
function(_skyguard_sources_of src dirs out)
  set(sources)
  foreach(dir ${dirs})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${src}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(skyguard_sources src)
  file(GLOB dirs LIST_DIRECTORIES true RELATIVE ${src} CONFIGURE_DEPENDS ${src}/*)
  set(folders)
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${src}/${dir} AND NOT dir MATCHES "^(engine|app|platform)$"
        AND NOT dir IN_LIST SKYGUARD_DESKTOP_ONLY_FOLDERS)
      list(APPEND folders ${dir})
    endif()
  endforeach()
  _skyguard_sources_of(${src} engine engine)
  _skyguard_sources_of(${src} "${folders}" game)
  _skyguard_sources_of(${src} app app)
  _skyguard_sources_of(${src} "${SKYGUARD_DESKTOP_ONLY_FOLDERS}" desktop)
  # Every source of src/ is in exactly one layer.
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${src}/*.cpp)
  set(layered ${engine} ${game} ${app} ${desktop})
  list(LENGTH all count_all)
  list(LENGTH layered count_layered)
  list(REMOVE_ITEM all ${layered})
  if(all OR NOT count_all EQUAL count_layered)
    message(FATAL_ERROR "sources of src/ in no layer: ${all}")
  endif()
  set(SKYGUARD_GAME_FOLDERS ${folders} PARENT_SCOPE)
  set(SKYGUARD_ENGINE_SOURCES ${engine} PARENT_SCOPE)
  set(SKYGUARD_GAME_SOURCES ${game} PARENT_SCOPE)
  set(SKYGUARD_APP_SOURCES ${app} PARENT_SCOPE)
  set(SKYGUARD_DESKTOP_ONLY_SOURCES ${desktop} PARENT_SCOPE)
  set(SKYGUARD_PHONE_SOURCES ${engine} ${game} ${app} PARENT_SCOPE)
endfunction()
