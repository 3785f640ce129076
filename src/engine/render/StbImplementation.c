/* The one translation unit that compiles stb's implementations (Debian's prebuilt stb is not linked). */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
/* stb_truetype packs glyphs with stb_rect_pack when it is included first. */
#include <stb_rect_pack.h>
#include <stb_truetype.h>
