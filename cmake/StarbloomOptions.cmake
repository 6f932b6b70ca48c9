# Warning and sanitizer flags shared by every target of the project.
function(starbloom_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(STARBLOOM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(STARBLOOM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(STARBLOOM_TSAN)
  if(STARBLOOM_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer does not combine with AddressSanitizer")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(STARBLOOM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "STARBLOOM_FUZZ needs clang (libFuzzer)")
  endif()
  # The libraries get the coverage instrumentation; only the targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A library of the window layer, one per folder of src/: its sources (Designer files among
# them) and the targets it may use. A folder that uses one it was not given fails to link, so
# the build holds the layer rule that tests/layers checks include by include.
function(starbloom_window_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES")
  add_library(${target} STATIC ${arg_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON
                        AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/resources/ui)
  # The generated ui_*.h headers are public so that widget tests can reach the outlets.
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src
                                              ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
  target_link_libraries(${target} PUBLIC ${arg_USES})
  starbloom_target_options(${target})
endfunction()
