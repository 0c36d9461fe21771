// The browser build compiles the stb decoders the desktop takes from Debian's libstb.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_vorbis.h>
