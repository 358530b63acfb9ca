# Settings every target of our own gets: warnings as errors, the source root
# as include root, and the version of the project as a compile definition.
function(quib_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE
    QUIB_VERSION_TEXT="${PROJECT_VERSION}")
endfunction()
