# The web build (emcmake): zantiro.js and zantiro.wasm with the page's files,
# and the unit tests that need no window, run under node.
set(ZANTIRO_WEB_FLAGS
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_IMPORTS=['zantiro_page_wait','zantiro_page_yield','wasi_snapshot_preview1.fd_read']"
  -sALLOW_MEMORY_GROWTH=0 -sINITIAL_MEMORY=16MB -sTOTAL_STACK=262144
  -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=1
  -sDISABLE_EXCEPTION_CATCHING=1)

add_executable(zantiro host/web/page_main.cpp)
target_link_libraries(zantiro PRIVATE zantiro_app)
target_link_options(zantiro PRIVATE ${ZANTIRO_WEB_FLAGS}
  -sMODULARIZE=1 -sEXPORT_NAME=createZantiro -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  --js-library ${CMAKE_SOURCE_DIR}/host/web/library.js)
set_target_properties(zantiro PROPERTIES SUFFIX .js
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/host/web/library.js)

foreach(file index.html page.js page.css)
  configure_file(${CMAKE_SOURCE_DIR}/host/web/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()
