# SPDX-License-Identifier: GPL-2.0-or-later
# Run by CPack on the staged files before it packs them: strips the programs
# as Debian's packaging tools do, the symbols and the compiler's .comment and
# .note sections, which a packaged program does not need.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
if(NOT programs)
  message(FATAL_ERROR "No programs to strip in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
  execute_process(
    COMMAND "${CPACK_STRIP}" --remove-section=.comment --remove-section=.note --strip-unneeded "${program}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Cannot strip ${program}")
  endif()
endforeach()
