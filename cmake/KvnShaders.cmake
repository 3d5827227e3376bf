# GLSL to SPIR-V at build time. kvn_spirv(<target> <glsl files...>) makes an OBJECT library
# <target> holding each shader's SPIR-V as an embedded array named kvn_spv_<file stem>_<stage>.
find_program(KVN_GLSLANG glslangValidator REQUIRED)
function(kvn_spirv target)
  add_library(${target} OBJECT)
  foreach(src IN LISTS ARGN)
    get_filename_component(stem ${src} NAME_WE)
    get_filename_component(ext ${src} LAST_EXT)
    string(SUBSTRING ${ext} 1 -1 stage)
    set(spv ${CMAKE_BINARY_DIR}/shaders/${stem}.${stage}.spv)
    add_custom_command(OUTPUT ${spv}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/shaders
      COMMAND ${KVN_GLSLANG} -V --quiet -o ${spv} ${CMAKE_SOURCE_DIR}/${src}
      DEPENDS ${CMAKE_SOURCE_DIR}/${src}
      COMMENT "Compiling ${src} to SPIR-V" VERBATIM)
    kvn_embed(${target} kvn_spv_${stem}_${stage} ${spv})
  endforeach()
endfunction()
