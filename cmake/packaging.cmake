# What gets installed, and the packages CPack makes of it: on Linux the programs with their
# desktop entry, icons, AppStream metainfo, manual pages and copyright (cpack -G DEB); on
# Windows the .exe files with their resources, the README and the licence (cpack -G ZIP).
# Included at the end of the top CMakeLists.txt, once every program target exists; each rule
# for the command-line program holds only while its target is in the tree.

include(GNUInstallDirs)

# The desktop entry, the icon and the metainfo are named after KURVOLIN_APP_ID.
# The release's day, 2026-12-22, in seconds since 1970: the metainfo, the Debian changelog
# and the manual pages all give this date, not the day of the build.
set(KURVOLIN_RELEASE_EPOCH 1797897600)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(outer_epoch $ENV{SOURCE_DATE_EPOCH})
endif()
set(ENV{SOURCE_DATE_EPOCH} ${KURVOLIN_RELEASE_EPOCH})
string(TIMESTAMP KURVOLIN_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP KURVOLIN_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(DEFINED outer_epoch)
  set(ENV{SOURCE_DATE_EPOCH} ${outer_epoch})
else()
  unset(ENV{SOURCE_DATE_EPOCH})
endif()
set(KURVOLIN_SCREENSHOT_URL "https://kurvolin.example/screenshot.png" CACHE STRING
    "Where the metainfo says the window's screenshot can be seen")

set(data ${CMAKE_SOURCE_DIR}/data)
set(generated ${CMAKE_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${generated})

set(programs)
foreach(program kurvolin kurvolin-cli)
  if(TARGET ${program})
    list(APPEND programs ${program})
  endif()
endforeach()
if(NOT programs)
  return()
endif()

find_program(KURVOLIN_RSVG_CONVERT rsvg-convert REQUIRED)  # Debian librsvg2-bin

# The icon at one size in pixels, as PNG, made from the SVG.
function(kurvolin_icon_png size out)
  set(png ${generated}/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${KURVOLIN_RSVG_CONVERT} --width=${size} --height=${size}
            --output=${png} ${data}/${KURVOLIN_APP_ID}.svg
    DEPENDS ${data}/${KURVOLIN_APP_ID}.svg
    COMMENT "Drawing the ${size}-pixel icon"
    VERBATIM)
  set(${out} ${png} PARENT_SCOPE)
endfunction()

set(CPACK_PACKAGE_NAME kurvolin)
set(CPACK_PACKAGE_VENDOR "The Kurvolin developers")
set(CPACK_PACKAGE_CONTACT "The Kurvolin developers <kurvolin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "repair HPGL screen plots of the HP 8594Q spectrum analyser")
# The long description in lines of at most 80 characters, as Debian's tools want it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Kurvolin repairs the screen plots that an HP 8594Q spectrum analyser hands"
  "over as HPGL plot files (.plt). It replaces the analyser's slashed zeros by"
  "plain zeros, redraws the graticule, prints three absolute level labels beside"
  "it and, when asked, shifts every printed level by the loss of an external"
  "attenuator. The repaired copy is written beside the input as NAME_neu.plt;"
  "the input is never changed."
  "."
  "The package holds two programs. kurvolin shows one small window with German"
  "texts and repairs one plot per click. kurvolin-cli, its command-line"
  "companion, repairs many plots at once exactly as the window does, puts the"
  "outputs where it is told (a folder, a name, standard output), reads plots"
  "from standard input, draws any HPGL plot as a PNG, SVG or PDF picture, and"
  "writes the trace of a screen plot as frequencies and levels (CSV or JSON).")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
# The installed programs lose their symbols, whatever the build type.
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build/")

if(WIN32)
  # The zip: the .exe files at its top, with the README and the licence as text files.
  find_program(KURVOLIN_ICOTOOL icotool REQUIRED)  # Debian icoutils
  set(pngs)
  foreach(size 16 32 48 256)
    kurvolin_icon_png(${size} png)
    list(APPEND pngs ${png})
  endforeach()
  set(ico ${generated}/kurvolin.ico)
  # The largest image stays PNG inside the icon, as Windows has read it since Vista.
  list(POP_BACK pngs largest)
  add_custom_command(OUTPUT ${ico}
    COMMAND ${KURVOLIN_ICOTOOL} --create --output=${ico} ${pngs} --raw=${largest}
    DEPENDS ${pngs} ${largest}
    COMMENT "Making the Windows icon"
    VERBATIM)
  add_custom_target(kurvolin_windows_icon DEPENDS ${ico})

  foreach(program IN LISTS programs)
    if(program STREQUAL "kurvolin")
      set(KURVOLIN_RC_DESCRIPTION "Kurvolin: repairs HP 8594Q screen plots")
    else()
      set(KURVOLIN_RC_DESCRIPTION "Kurvolin: repairs HP 8594Q screen plots in bulk, draws HPGL plots")
    endif()
    set(KURVOLIN_RC_NAME ${program})
    set(KURVOLIN_RC_FILE ${program}.exe)
    set(KURVOLIN_RC_ICON ${ico})
    set(KURVOLIN_RC_MANIFEST ${generated}/${program}.manifest)
    configure_file(${data}/windows/program.manifest.in ${KURVOLIN_RC_MANIFEST} @ONLY)
    configure_file(${data}/windows/program.rc.in ${generated}/${program}.rc @ONLY)
    target_sources(${program} PRIVATE ${generated}/${program}.rc)
    set_source_files_properties(${generated}/${program}.rc TARGET_DIRECTORY ${program}
      PROPERTIES OBJECT_DEPENDS "${ico};${KURVOLIN_RC_MANIFEST}")
    add_dependencies(${program} kurvolin_windows_icon)
    install(TARGETS ${program} RUNTIME DESTINATION .)
    if(KURVOLIN_TESTS)
      add_test(NAME ${program}_windows_resources
        COMMAND ${CMAKE_COMMAND} -DWINDRES=${CMAKE_RC_COMPILER} -DPROGRAM=$<TARGET_FILE:${program}>
                -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/check-windows-resources.cmake)
    endif()
  endforeach()
  # The Win32 window test looks at the icons the window class takes from its own program's
  # resources, so it carries the program's icon under the same number.
  if(KURVOLIN_TESTS AND TARGET kurvolin_ui_win32_test)
    set(test_rc ${generated}/kurvolin_ui_win32_test.rc)
    file(CONFIGURE OUTPUT ${test_rc} CONTENT "1 ICON \"${ico}\"\n")
    target_sources(kurvolin_ui_win32_test PRIVATE ${test_rc})
    set_source_files_properties(${test_rc} TARGET_DIRECTORY kurvolin_ui_win32_test
      PROPERTIES OBJECT_DEPENDS ${ico})
    add_dependencies(kurvolin_ui_win32_test kurvolin_windows_icon)
  endif()
  # For users, not the developers' README: what the two programs do and where their outputs
  # go, with Windows' own line ends, so that every editor there shows the lines.
  foreach(text IN ITEMS README.txt LIESMICH.txt)
    configure_file(${data}/windows/${text}.in ${generated}/${text} @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${generated}/${text} DESTINATION .)
  endforeach()
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  include(CPack)
  return()
endif()

# Linux: the programs, and for the desktop the entry, the icon and the metainfo.
find_program(KURVOLIN_SCDOC scdoc REQUIRED)  # Debian scdoc
find_program(KURVOLIN_GZIP gzip REQUIRED)

set(outputs)
foreach(program IN LISTS programs)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Manual pages compressed as Debian wants them, without a name or time stamp inside.
  set(page ${generated}/${program}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KURVOLIN_RELEASE_EPOCH}
            ${KURVOLIN_SCDOC} < ${data}/${program}.1.scd > ${page}
    COMMAND ${KURVOLIN_GZIP} -9nf ${page}
    DEPENDS ${data}/${program}.1.scd
    COMMENT "Making the manual page ${program}(1)")
  list(APPEND outputs ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

if(TARGET kurvolin)
  install(FILES ${data}/${KURVOLIN_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The names of HPGL plots beyond the system's *.hpgl, so that "Open with" offers the
  # window for a .plt; Debian's shared-mime-info rebuilds its database from this folder.
  install(FILES ${data}/${KURVOLIN_APP_ID}.mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${KURVOLIN_APP_ID}.xml)
  install(FILES ${data}/${KURVOLIN_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 48 256)
    kurvolin_icon_png(${size} png)
    list(APPEND outputs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${KURVOLIN_APP_ID}.png)
  endforeach()

  set(KURVOLIN_METAINFO_BINARIES)
  foreach(program IN LISTS programs)
    string(APPEND KURVOLIN_METAINFO_BINARIES "    <binary>${program}</binary>\n")
  endforeach()
  configure_file(${data}/${KURVOLIN_APP_ID}.metainfo.xml.in
                 ${generated}/${KURVOLIN_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${generated}/${KURVOLIN_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# Debian's copyright file carries the licence; the package's changelog is Debian's.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(KURVOLIN_DEB_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^.*\n(Permission )" "\\1" permission "${licence}")
string(STRIP "${permission}" permission)
string(REPLACE "\n\n" "\n.\n" permission "${permission}")
string(REPLACE "\n" "\n " permission "${permission}")
file(WRITE ${generated}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Kurvolin
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: 2026 The Kurvolin developers
License: Expat

License: Expat
 ${permission}
")
configure_file(${data}/changelog.Debian.in ${generated}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${generated}/changelog.Debian.gz
  COMMAND ${KURVOLIN_GZIP} -9nc ${generated}/changelog.Debian > ${generated}/changelog.Debian.gz
  DEPENDS ${generated}/changelog.Debian
  COMMENT "Compressing the package's changelog")
list(APPEND outputs ${generated}/changelog.Debian.gz)
install(FILES ${generated}/copyright ${generated}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The users' part of the README, for the reader of an installed package.
find_program(KURVOLIN_AWK awk REQUIRED)
add_custom_command(OUTPUT ${generated}/README
  COMMAND ${KURVOLIN_AWK} -f ${CMAKE_SOURCE_DIR}/cmake/user-readme.awk ${CMAKE_SOURCE_DIR}/README.md
          > ${generated}/README
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/user-readme.awk
  COMMENT "Taking the users' part out of the README")
list(APPEND outputs ${generated}/README)
install(FILES ${generated}/README DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(kurvolin_data ALL DEPENDS ${outputs})

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, found by dpkg-shlibdeps (Debian dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts in the user's language, for the file dialog.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
