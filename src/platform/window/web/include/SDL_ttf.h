#pragma once
// The part of SDL2_ttf's interface the text atlas uses, for the browser build, where the
// glyphs come from stb_truetype (FontRaster.cpp). Sizes are pixels per em, as SDL2_ttf
// gives them at its 72 dpi; glyphs are rendered on a box one line high from the ascent.
#include <SDL.h>

typedef struct _TTF_Font TTF_Font;

#define TTF_HINTING_LIGHT 1

int TTF_Init(void);
void TTF_Quit(void);
const char* TTF_GetError(void);
TTF_Font* TTF_OpenFont(const char* file, int ptsize);
void TTF_CloseFont(TTF_Font* font);
void TTF_SetFontHinting(TTF_Font* font, int hinting);
int TTF_FontAscent(const TTF_Font* font);
int TTF_FontDescent(const TTF_Font* font);
int TTF_FontLineSkip(const TTF_Font* font);
int TTF_GetFontKerningSizeGlyphs32(TTF_Font* font, Uint32 previous, Uint32 current);
int TTF_GlyphMetrics32(TTF_Font* font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy, int* advance);
SDL_Surface* TTF_RenderGlyph32_Blended(TTF_Font* font, Uint32 ch, SDL_Color fg);
