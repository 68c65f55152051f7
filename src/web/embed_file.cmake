# Writes a C++ source that holds a file's bytes as an array:
#   cmake -DINPUT=song.xm -DOUTPUT=song_data.cpp -DSYMBOL=kSongBytes -P embed_file.cmake
# The byte count goes beside it as SYMBOL's name with "Count" after "Byte".
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
string(REPLACE "Bytes" "ByteCount" count_symbol "${SYMBOL}")
file(WRITE "${OUTPUT}.partial"
  "// Made by the build from ${NAME}; not kept in the repository.\n"
  "#include <cstdint>\n"
  "extern const uint8_t ${SYMBOL}[];\n"
  "extern const int32_t ${count_symbol};\n"
  "alignas(4) const uint8_t ${SYMBOL}[] = {\n${bytes}\n};\n"
  "const int32_t ${count_symbol} = ${size};\n")
file(RENAME "${OUTPUT}.partial" "${OUTPUT}")
