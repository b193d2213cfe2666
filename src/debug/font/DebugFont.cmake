# The debug font's bytes compiled into the engine, so debug texts and the error screen never
# depend on fonts installed on the machine. Generated when the font file changes.
set(kelm_debug_font ${CMAKE_CURRENT_LIST_DIR}/Inconsolata.otf)
set(kelm_debug_font_source ${CMAKE_CURRENT_BINARY_DIR}/DebugFontData.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kelm_debug_font})
file(READ ${kelm_debug_font} kelm_debug_font_hex HEX)
file(SIZE ${kelm_debug_font} kelm_debug_font_size)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," kelm_debug_font_bytes "${kelm_debug_font_hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" kelm_debug_font_bytes "${kelm_debug_font_bytes}")
file(CONFIGURE OUTPUT ${kelm_debug_font_source} CONTENT "// Generated from Inconsolata.otf (SIL Open Font License, see Inconsolata-COPYRIGHT.txt).
#include <cstddef>

extern const unsigned char kelmDebugFontData[] = {
@kelm_debug_font_bytes@
};
extern const size_t kelmDebugFontSize = @kelm_debug_font_size@;
" @ONLY)
target_sources(kelm PRIVATE ${kelm_debug_font_source})
