# parvex_target_flags(<target>): the warnings, and the sanitizer or fuzzer
# instrumentation this build asks for, on one target of the project's own.
function(parvex_target_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(PARVEX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                             -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(PARVEX_FUZZ)
    # Coverage feedback from the whole emulator, not only the fuzz target.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(NOT PARVEX_SSE2)
    target_compile_definitions(${target} PRIVATE PARVEX_NO_SSE2=1)
  endif()
endfunction()
