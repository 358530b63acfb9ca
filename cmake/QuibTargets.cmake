# SPDX-License-Identifier: GPL-2.0-or-later
# Warnings stop the build unless switched off, e.g. for a compiler whose
# warnings the code was not checked against.
option(QUIB_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" ON)

# Settings every target of our own gets: warnings (as errors when asked), the
# source root as include root, and the version of the project as a compile
# definition.
function(quib_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QUIB_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE
    QUIB_VERSION_TEXT="${PROJECT_VERSION}")
endfunction()

# A program of our own, built into folder from the sources that follow.
function(quib_add_program name folder)
  add_executable(${name} ${ARGN})
  quib_target_defaults(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
endfunction()
