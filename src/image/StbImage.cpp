// The one place the image decoder's implementation is compiled. Only the readers the loader
// accepts are built: PNG, JPEG, BMP and GIF.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#include <stb/stb_image.h>
