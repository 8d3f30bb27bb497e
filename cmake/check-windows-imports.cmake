# Fails unless PROGRAM is a windowed program (a console program with -DCONSOLE=ON) that
# imports from no DLL but Windows' own, so that the .exe runs on any Windows by itself. Run
# by CTest:
#   cmake -DOBJDUMP=... -DPROGRAM=kurvolin.exe [-DCONSOLE=ON] -P check-windows-imports.cmake
cmake_minimum_required(VERSION 3.25)

set(allowed KERNEL32.DLL USER32.DLL GDI32.DLL COMCTL32.DLL COMDLG32.DLL OLE32.DLL MSVCRT.DLL)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()

if(CONSOLE)
  if(NOT headers MATCHES "Subsystem[ \t]+0*3[ \t]+\\(Windows CUI\\)")
    message(FATAL_ERROR "${PROGRAM} is not a console program")
  endif()
# No console: the GUI subsystem.
elseif(NOT headers MATCHES "Subsystem[ \t]+0*2[ \t]+\\(Windows GUI\\)")
  message(FATAL_ERROR "${PROGRAM} is not a windowed program")
endif()

string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${headers}")
if(NOT names)
  message(FATAL_ERROR "no imports found in ${PROGRAM}")
endif()
foreach(entry IN LISTS names)
  string(REGEX REPLACE "DLL Name: " "" dll "${entry}")
  string(STRIP "${dll}" dll)
  string(TOUPPER "${dll}" upper)
  if(NOT upper IN_LIST allowed)
    message(FATAL_ERROR "${PROGRAM} imports ${dll}, which is not among ${allowed}")
  endif()
  message(STATUS "imports ${dll}")
endforeach()
