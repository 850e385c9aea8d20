# Run with -P: OUTPUT defines NAMESPACE::SYMBOL from INPUT's bytes; HEADER declares it.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${HEADER}"
  "// Generated: the bytes of ${name}, compiled in; do not edit.\n"
  "#pragma once\n"
  "#include <string_view>\n"
  "namespace ${NAMESPACE} {\n"
  "extern const std::string_view ${SYMBOL};\n"
  "}\n")
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include \"${INCLUDE}\"\n"
  "namespace {\nconstexpr char kBytes[] = {${bytes} '\\0'};\n}\n"
  "namespace ${NAMESPACE} {\n"
  "const std::string_view ${SYMBOL}{kBytes, ${size}};\n"
  "}\n")
