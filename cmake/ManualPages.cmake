# SPDX-License-Identifier: GPL-2.0-or-later
# Manual pages made at build time from the programs' own --help and --version
# (help2man), so a page says what its program does: an option added to the
# help is on the page with the next build. Further sections that no help text
# holds (files, environment, see also) come from data/man/*.h2m.
find_program(QUIB_HELP2MAN help2man)
find_program(QUIB_GZIP gzip)
if(NOT QUIB_HELP2MAN OR NOT QUIB_GZIP)
  message(FATAL_ERROR "help2man and gzip make the manual pages: bash scripts/install-deps.sh installs them")
endif()

set(QUIB_MANUAL_DIR ${CMAKE_BINARY_DIR}/man)

# quib_add_manual_page(TARGET "one-line description" [INCLUDES FILE.h2m...])
# builds ${QUIB_MANUAL_DIR}/TARGET.1.gz and installs it into section 1.
function(quib_add_manual_page target description)
  cmake_parse_arguments(ARG "" "" "INCLUDES" ${ARGN})
  set(page ${QUIB_MANUAL_DIR}/${target}.1)
  set(includes)
  foreach(include IN LISTS ARG_INCLUDES)
    list(APPEND includes --include=${PROJECT_SOURCE_DIR}/data/man/${include})
    list(APPEND depends ${PROJECT_SOURCE_DIR}/data/man/${include})
  endforeach()
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUIB_MANUAL_DIR}
    # A sanitizer build's programs print their help just the same; what they
    # keep until exit is the leak check's business in the tests, not here.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${QUIB_HELP2MAN} --no-info --section=1 --name=${description} ${includes}
      --output=${page} $<TARGET_FILE:${target}>
    # The help's "Exit status:" is a section of its own on the page.
    COMMAND sed -i "s/^\\.SS \"Exit status:\"$/.SH \"EXIT STATUS\"/" ${page}
    COMMAND ${QUIB_GZIP} -9nf ${page}
    DEPENDS ${target} ${depends}
    COMMENT "Manual page ${target}(1)"
    VERBATIM)
  add_custom_target(${target}-manual ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
