# The Barlow, Barlow Condensed and Inter TrueType files, unpacked from the bootstrap's npm
# tarballs into <build>/fonts at build time.
set(KVN_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
add_custom_command(OUTPUT ${KVN_FONT_DIR}/.unpacked
  COMMAND ${CMAKE_COMMAND} -DOUT=${KVN_FONT_DIR} "-DTARBALLS=${KVN_FONT_TARBALLS}" -P ${CMAKE_SOURCE_DIR}/cmake/KvnUnpackFonts.cmake
  DEPENDS ${KVN_FONT_TARBALLS} ${CMAKE_SOURCE_DIR}/cmake/KvnUnpackFonts.cmake
  COMMENT "Unpacking fonts" VERBATIM)
add_custom_target(kvn_fonts ALL DEPENDS ${KVN_FONT_DIR}/.unpacked)
