cmake_minimum_required(VERSION 3.25)
# Run with -P: writes PAGE from TEMPLATE with SCRIPT (the program's JavaScript, its
# WebAssembly inlined) in its <script> and ICON (a PNG) as its favicon, percent-encoded.
file(READ "${SCRIPT}" script)
string(FIND "${script}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds \"</script\", which would end the page's script early")
endif()
file(READ "${ICON}" icon HEX)
string(REGEX REPLACE "(..)" "%\\1" icon "${icon}")
file(READ "${TEMPLATE}" page)
string(REPLACE "@ICON@" "${icon}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
file(WRITE "${PAGE}" "${page}")
