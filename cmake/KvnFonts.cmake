# The Barlow, Barlow Condensed and Inter TrueType files, unpacked from the bootstrap's npm
# tarballs into <build>/fonts at build time.
set(KVN_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
# The launcher's three faces, embedded into the program.
set(kvn_launcher_font_files ${KVN_FONT_DIR}/Inter_500Medium.ttf ${KVN_FONT_DIR}/Inter_700Bold.ttf
    ${KVN_FONT_DIR}/Inter_900Black.ttf ${KVN_FONT_DIR}/Barlow_500Medium.ttf
    ${KVN_FONT_DIR}/BarlowCondensed_600SemiBold.ttf ${KVN_FONT_DIR}/BarlowCondensed_700Bold.ttf)
add_custom_command(OUTPUT ${KVN_FONT_DIR}/.unpacked
  BYPRODUCTS ${kvn_launcher_font_files}
  COMMAND ${CMAKE_COMMAND} -DOUT=${KVN_FONT_DIR} "-DTARBALLS=${KVN_FONT_TARBALLS}" -P ${CMAKE_SOURCE_DIR}/cmake/KvnUnpackFonts.cmake
  DEPENDS ${KVN_FONT_TARBALLS} ${CMAKE_SOURCE_DIR}/cmake/KvnUnpackFonts.cmake
  COMMENT "Unpacking fonts" VERBATIM)
add_custom_target(kvn_fonts ALL DEPENDS ${KVN_FONT_DIR}/.unpacked)

add_library(kvn_launcher_fonts OBJECT)
kvn_embed(kvn_launcher_fonts kvn_font_inter_medium ${KVN_FONT_DIR}/Inter_500Medium.ttf)
kvn_embed(kvn_launcher_fonts kvn_font_inter_bold ${KVN_FONT_DIR}/Inter_700Bold.ttf)
kvn_embed(kvn_launcher_fonts kvn_font_inter_black ${KVN_FONT_DIR}/Inter_900Black.ttf)
# The HUD's three faces: the overlay's body, condensed and heavy fonts.
kvn_embed(kvn_launcher_fonts kvn_font_barlow_medium ${KVN_FONT_DIR}/Barlow_500Medium.ttf)
kvn_embed(kvn_launcher_fonts kvn_font_barlow_condensed_semibold ${KVN_FONT_DIR}/BarlowCondensed_600SemiBold.ttf)
kvn_embed(kvn_launcher_fonts kvn_font_barlow_condensed_bold ${KVN_FONT_DIR}/BarlowCondensed_700Bold.ttf)
set_property(GLOBAL APPEND PROPERTY KVN_MODULES kvn_launcher_fonts)
