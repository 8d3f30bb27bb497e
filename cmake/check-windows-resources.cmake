# Fails unless PROGRAM carries the resources a Windows user and Explorer look for: the
# version information with the project's version, the icon in its four sizes, and a
# manifest that asks for the visual styles of the common controls (version 6) and declares
# no DPI awareness. Run by CTest:
#   cmake -DWINDRES=... -DPROGRAM=kurvolin.exe -DVERSION=0.4.0 -P check-windows-resources.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${WINDRES} --input=${PROGRAM} --output-format=rc
                OUTPUT_VARIABLE rc ERROR_VARIABLE error RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${WINDRES} cannot read the resources of ${PROGRAM}: ${error}")
endif()

function(expect pattern what)
  if(NOT rc MATCHES "${pattern}")
    message(FATAL_ERROR "${PROGRAM}: ${what}")
  endif()
endfunction()

string(REPLACE "." ", " numbers "${VERSION}")
expect("\n1 VERSIONINFO\n FILEVERSION ${numbers}, 0\n PRODUCTVERSION ${numbers}, 0\n"
       "no version information for ${VERSION}")
foreach(entry
    "\"ProductName\", \"Kurvolin\""
    "\"FileVersion\", \"${VERSION}\""
    "\"ProductVersion\", \"${VERSION}\""
    "\"FileDescription\", \"Kurvolin: [^\"]+\""
    "\"LegalCopyright\", \"Copyright \\(c\\) 2026 The Kurvolin developers[^\"]*\"")
  expect("VALUE ${entry}" "no ${entry} in the version information")
endforeach()
message(STATUS "version information: ${VERSION}")

# The group icon lists its images as "width height colors pad"; 256 pixels is written as 0.
expect("\n1 14 /\\* RT_GROUP_ICON \\*/\nBEGIN\n   0, 1, 4," "no icon group of four images")
foreach(size "\\\\020\\\\020" "\\\\040\\\\040" "\\\\060\\\\060" "\\\\000\\\\000")
  expect("\"${size}\\\\000\\\\000\", 1, 32," "the icon lacks a 32-bit image of one size (${size})")
endforeach()
message(STATUS "icon: 16, 32, 48 and 256 pixels")

# The manifest is written out as quoted pieces of at most a line; joined, it is the text.
string(REGEX MATCH "\n1 24 /\\* RT_MANIFEST \\*/\nBEGIN\n(.*)\nEND" manifest "${rc}")
if(NOT manifest)
  message(FATAL_ERROR "${PROGRAM} has no manifest")
endif()
string(REGEX REPLACE "\"\n *\"" "" manifest "${CMAKE_MATCH_1}")
string(REPLACE "\"\"" "\"" manifest "${manifest}")
if(NOT manifest MATCHES "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"")
  message(FATAL_ERROR "${PROGRAM}: the manifest does not ask for version 6 of the common controls")
endif()
if(manifest MATCHES "<dpiAware|<dpiAwareness")
  message(FATAL_ERROR "${PROGRAM}: the manifest declares a DPI awareness")
endif()
message(STATUS "manifest: common controls 6, no DPI awareness")
