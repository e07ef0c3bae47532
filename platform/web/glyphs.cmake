# The page's glyphs: a host program (built with the machine's own C++ compiler, not emscripten)
# reads the Unifont hex file through the window's parser and writes their C++ source.
find_program(ZORBLEY_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(extract_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/tools/extract_glyphs.cpp
  ${PROJECT_SOURCE_DIR}/platform/render/font.cpp
  ${PROJECT_SOURCE_DIR}/platform/render/cp437.cpp)
set(extract_program ${CMAKE_BINARY_DIR}/extract_glyphs)
add_custom_command(OUTPUT ${extract_program}
  COMMAND ${ZORBLEY_HOST_CXX} -std=c++20 -O1 -I${PROJECT_SOURCE_DIR} ${extract_sources}
          -o ${extract_program}
  DEPENDS ${extract_sources} ${PROJECT_SOURCE_DIR}/platform/render/font.h
          ${PROJECT_SOURCE_DIR}/platform/render/cp437.h
  COMMENT "Building the glyph extractor")
set(ZORBLEY_GLYPH_SOURCE ${CMAKE_BINARY_DIR}/generated/page_font.cpp)
add_custom_command(OUTPUT ${ZORBLEY_GLYPH_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${extract_program} ${ZORBLEY_UNIFONT} ${ZORBLEY_GLYPH_SOURCE}
  DEPENDS ${extract_program} ${ZORBLEY_UNIFONT}
  COMMENT "Taking the code page 437 glyphs from ${ZORBLEY_UNIFONT}")
