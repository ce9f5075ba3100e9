/* The page's picture decoder (worker.js runs it in a Web Worker): PNG and
 * JPEG through the very stb_image SDL2_image decodes with in the web build,
 * compiled with the settings SDL2_image gives it, into the renderer's upload
 * format (one 0xAARRGGBB word a pixel, straight alpha), channel for channel
 * as SDL2_image's surfaces convert: grey is (255, g, g, g), grey and alpha
 * (a, g, g, g), RGB (255, r, g, b). stb_image.h comes from Debian's
 * SDL2_image source at build time (scripts/web-deps). */
#include <SDL_stdinc.h>
#include <emscripten.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

static int lastWidth, lastHeight;
static const char* lastError = "";
/* What a look over the last picture's pixels found, as the engine's examinePixels
 * tells it: every pixel of full alpha, every pixel the first one, and the bands
 * of at least kMinOpaqueBand fully opaque rows of a picture that is not opaque
 * (first row and count, in pairs). */
enum { kMinOpaqueBand = 8 };
static int lastOpaque, lastUniform, lastBandCount;
static int* lastBands;

/* As IMG_stb.c sets stb_image up (its failures are SDL_image's errors, here ours). */
#define IMG_SetError(format, text) (lastError = (text))
#define STB_IMAGE_STATIC
#define STBI_NO_THREAD_LOCALS
#define STBI_FAILURE_USERMSG
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_GIF
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_ASSERT(x) ((void)0)
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"

/* The file's bytes read through callbacks, as SDL_image reads a file. */
struct Bytes {
    const uint8_t* data;
    int length;
    int at;
};

static int readBytes(void* user, char* data, int size) {
    struct Bytes* b = user;
    int n = b->length - b->at;
    if (size < n) n = size;
    if (n <= 0) return 0;
    memcpy(data, b->data + b->at, (size_t)n);
    b->at += n;
    return n;
}

static void skipBytes(void* user, int n) {
    struct Bytes* b = user;
    long long to = (long long)b->at + n;
    b->at = to < 0 ? 0 : to > b->length ? b->length : (int)to;
}

static int atEnd(void* user) {
    const struct Bytes* b = user;
    return b->at >= b->length;
}

/* The pixels of the picture in `bytes`, or null (zq_decode_error says why). Free them with zq_decode_free. */
/* Fills lastOpaque, lastUniform and lastBands from the pixels; false when out of memory. */
static int examine(const uint32_t* px, int w, int h) {
    free(lastBands);
    lastBands = malloc(((size_t)h / kMinOpaqueBand + 1) * 2 * sizeof(int));
    lastBandCount = 0;
    if (!lastBands) return 0;
    const uint32_t first = px[0];
    int uniform = 1, bandStart = -1;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = px + (size_t)y * (size_t)w;
        uint32_t all = 0xffffffffu;
        for (int x = 0; x < w; ++x) {
            all &= row[x];
            if (uniform && row[x] != first) uniform = 0;
        }
        const int rowOpaque = (all & 0xff000000u) == 0xff000000u;
        if (rowOpaque && bandStart < 0) bandStart = y;
        if (!rowOpaque) {
            if (bandStart >= 0 && y - bandStart >= kMinOpaqueBand) {
                lastBands[2 * lastBandCount] = bandStart;
                lastBands[2 * lastBandCount + 1] = y - bandStart;
                ++lastBandCount;
            }
            bandStart = -1;
        }
    }
    lastOpaque = bandStart == 0;
    if (!lastOpaque && bandStart >= 0 && h - bandStart >= kMinOpaqueBand) {
        lastBands[2 * lastBandCount] = bandStart;
        lastBands[2 * lastBandCount + 1] = h - bandStart;
        ++lastBandCount;
    }
    if (lastOpaque) lastBandCount = 0; /* drawn whole without blending anyway */
    lastUniform = uniform;
    return 1;
}

EMSCRIPTEN_KEEPALIVE uint8_t* zq_decode(const uint8_t* bytes, int length) {
    int w = 0, h = 0, channels = 0;
    lastWidth = lastHeight = 0;
    lastOpaque = lastUniform = lastBandCount = 0;
    struct Bytes b = {bytes, length < 0 ? 0 : length, 0};
    const stbi_io_callbacks io = {readBytes, skipBytes, atEnd};
    lastError = "not a picture";
    stbi_uc* in = stbi_load_from_callbacks(&io, &b, &w, &h, &channels, STBI_default);
    if (!in) return NULL;
    if (w <= 0 || h <= 0 || channels < 1 || channels > 4 || (size_t)w > SIZE_MAX / 4 / (size_t)h) {
        stbi_image_free(in);
        lastError = "the picture has no pixels";
        return NULL;
    }
    const size_t n = (size_t)w * (size_t)h;
    uint32_t* out = malloc(n * 4);
    if (!out) {
        stbi_image_free(in);
        lastError = "out of memory";
        return NULL;
    }
    const stbi_uc* p = in;
    for (size_t i = 0; i < n; ++i, p += channels) {
        uint32_t r, g, b, a = 255;
        switch (channels) {
            case 1: r = g = b = p[0]; break;
            case 2: r = g = b = p[0]; a = p[1]; break;
            case 3: r = p[0]; g = p[1]; b = p[2]; break;
            default: r = p[0]; g = p[1]; b = p[2]; a = p[3]; break;
        }
        out[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    stbi_image_free(in);
    if (!examine(out, w, h)) {
        free(out);
        lastError = "out of memory";
        return NULL;
    }
    lastWidth = w;
    lastHeight = h;
    return (uint8_t*)out;
}

EMSCRIPTEN_KEEPALIVE int zq_decode_width(void) { return lastWidth; }
EMSCRIPTEN_KEEPALIVE int zq_decode_height(void) { return lastHeight; }
EMSCRIPTEN_KEEPALIVE const char* zq_decode_error(void) { return lastError; }
EMSCRIPTEN_KEEPALIVE int zq_decode_opaque(void) { return lastOpaque; }
EMSCRIPTEN_KEEPALIVE int zq_decode_uniform(void) { return lastUniform; }
EMSCRIPTEN_KEEPALIVE int zq_decode_band_count(void) { return lastBandCount; }
EMSCRIPTEN_KEEPALIVE const int* zq_decode_bands(void) { return lastBands; }
EMSCRIPTEN_KEEPALIVE void zq_decode_free(uint8_t* pixels) { free(pixels); }
