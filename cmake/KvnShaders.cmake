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

# One stage of a renderer program: kvn_shader_stage(<target> <symbol> <glsl> <vert|frag> <entry>
# [defines...]) compiles the GLSL (its `main` renamed to <entry>) to SPIR-V, translates that to
# Metal shading language, and embeds both as kvn_spv_<symbol> and kvn_msl_<symbol> (the text
# zero-terminated).
find_program(KVN_SPIRV_CROSS spirv-cross REQUIRED)
function(kvn_shader_stage target symbol src stage entry)
  set(defines "")
  foreach(d IN LISTS ARGN)
    list(APPEND defines -D${d})
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/shaders/gpu)
  set(spv ${dir}/${symbol}.spv)
  set(msl ${dir}/${symbol}.metal)
  get_filename_component(srcdir ${CMAKE_SOURCE_DIR}/${src} DIRECTORY)
  file(GLOB includes ${srcdir}/*.glsl)
  add_custom_command(OUTPUT ${spv} ${msl}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${KVN_GLSLANG} -V --quiet -S ${stage} -e ${entry} --source-entrypoint main ${defines}
            -o ${spv} ${CMAKE_SOURCE_DIR}/${src}
    COMMAND ${KVN_SPIRV_CROSS} --msl --msl-version 20100 --output ${msl} ${spv}
    DEPENDS ${CMAKE_SOURCE_DIR}/${src} ${includes}
    COMMENT "Compiling shader ${symbol} (${entry})" VERBATIM)
  kvn_embed(${target} kvn_spv_${symbol} ${spv})
  kvn_embed(${target} kvn_msl_${symbol} ${msl})
endfunction()
