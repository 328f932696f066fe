# add_nes_rom(<name> SOURCE <file.s> [CONFIG <file.cfg>] [DEFINES SYM=VAL ...] [INCLUDES dir ...])
# Assembles a 6502 program with ca65 and links it with ld65 into <name>.nes in the
# current binary directory, at build time; the target <name> builds it.
set(PARVEX_ROM_DIR ${CMAKE_CURRENT_LIST_DIR}/../roms)

function(add_nes_rom name)
  cmake_parse_arguments(ROM "" "SOURCE;CONFIG" "DEFINES;INCLUDES;DEPENDS" ${ARGN})
  if(NOT ROM_CONFIG)
    set(ROM_CONFIG ${PARVEX_ROM_DIR}/nrom.cfg)
  endif()
  get_filename_component(source ${ROM_SOURCE} ABSOLUTE)
  get_filename_component(config ${ROM_CONFIG} ABSOLUTE)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${name}.o)
  set(image ${CMAKE_CURRENT_BINARY_DIR}/${name}.nes)
  set(defines "")
  foreach(define IN LISTS ROM_DEFINES)
    list(APPEND defines -D ${define})
  endforeach()
  set(includes -I ${PARVEX_ROM_DIR}/include)
  foreach(dir IN LISTS ROM_INCLUDES)
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND includes -I ${dir})
  endforeach()
  file(GLOB shared_includes ${PARVEX_ROM_DIR}/include/*.inc)
  add_custom_command(
    OUTPUT ${image}
    COMMAND ${CA65} ${defines} ${includes} ${source} -o ${object}
    COMMAND ${LD65} -C ${config} ${object} -o ${image}
    DEPENDS ${source} ${config} ${shared_includes} ${ROM_DEPENDS}
    COMMENT "Assembling ${name}.nes"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${image})
  set_property(GLOBAL APPEND PROPERTY PARVEX_ROM_IMAGES ${image})
  set_property(GLOBAL APPEND PROPERTY PARVEX_ROM_TARGETS ${name})
endfunction()
