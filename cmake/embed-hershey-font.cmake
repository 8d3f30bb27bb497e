# Writes a C++ source that holds a Hershey font file (.jhf) byte for byte, so that the
# program draws its labels without reading anything at run time (the Windows .exe has no
# /usr/share). Run at build time, once for each font file, SYMBOL naming its array:
#   cmake -DINPUT=/usr/share/hershey-fonts/futural.jhf -DOUTPUT=hershey_font_data.cpp
#         -DSYMBOL=kHersheySimplex -P embed-hershey-font.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SYMBOL)
  set(SYMBOL kHersheySimplex)
endif()

if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "no Hershey font at ${INPUT}; tools/install-deps.sh installs hershey-fonts-data")
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Lines of 16 bytes keep the source readable by compilers and editors alike.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from ${name} (Debian's hershey-fonts-data); do not edit.
//
// The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the
// U. S. National Bureau of Standards.
// The format of the Font data in this distribution was originally created by
//   James Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821
//   (mit-eddie!ci-dandelion!hurt)
#include \"render/stroke_font_data.hpp\"

namespace kurvolin {

const unsigned char ${SYMBOL}[] = {
${bytes}
};
const std::size_t ${SYMBOL}Size = ${size};

}  // namespace kurvolin
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
