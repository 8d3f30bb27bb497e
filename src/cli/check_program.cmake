# Runs kurvolin-cli as a shell would and checks what it prints and its exit status.
#   cmake -DPROGRAM=... -DVERSION=... [-DEMULATOR=wine] -P check_program.cmake

# Runs the program with the arguments after the expected status; sets out and err.
function(run expected_status)
  # No keyboard: the program must never wait for one here.
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGN}
    INPUT_FILE /dev/null
    RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  # Windows' text mode ends lines with CR LF.
  string(REPLACE "\r" "" stdout "${stdout}")
  string(REPLACE "\r" "" stderr "${stderr}")
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "kurvolin-cli ${ARGN}: exit status ${status}, not ${expected_status}\n"
                        "stdout: ${stdout}\nstderr: ${stderr}")
  endif()
  set(out "${stdout}" PARENT_SCOPE)
  set(err "${stderr}" PARENT_SCOPE)
endfunction()

if(NOT VERSION MATCHES "^[0-9]+\\.[0-9]+")
  message(FATAL_ERROR "no project version given: \"${VERSION}\"")
endif()

run(0 --help)
if(NOT out MATCHES "^Usage: kurvolin-cli repair \\[--attenuation DB " OR NOT err STREQUAL "")
  message(FATAL_ERROR "--help printed:\n${out}\nand on stderr:\n${err}")
endif()

# GNU's form: the name and the version, then the copyright and the licence.
foreach(asked IN ITEMS --version -V)
  run(0 ${asked})
  if(NOT out MATCHES "^kurvolin-cli \\(Kurvolin\\) ${VERSION}\nCopyright \\(C\\) [0-9]+ [^\n]+\nLicense [^\n]+\n")
    message(FATAL_ERROR "${asked} printed \"${out}\", not \"kurvolin-cli (Kurvolin) ${VERSION}\" "
                        "with a copyright and a licence line")
  endif()
endforeach()

run(0 -h)
if(NOT out MATCHES "^Usage: kurvolin-cli repair ")
  message(FATAL_ERROR "-h printed:\n${out}")
endif()

run(2 repair --frobnicate plot.plt)
if(NOT out STREQUAL "" OR NOT err MATCHES "^kurvolin-cli: unknown option \"--frobnicate\"\n")
  message(FATAL_ERROR "a usage error printed \"${out}\" and on stderr \"${err}\"")
endif()
