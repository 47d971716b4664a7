/*
 * Draws scenes into an SDL surface in memory and turns the result into pixels or a PNG file. The
 * constructor builds the surface and then a drawer, either straight on the surface or through an
 * SDL software renderer; where a step fails the drawer stays null, and the drawing calls check for
 * that. Pixels copies the surface into RGBA rows, and SavePng passes that copy to WritePng, which
 * encodes it in memory before the bytes go to disk.
 */
#include "platform/render/Offscreen.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/WholeFile.h"
#include "platform/render/sdl/SdlRenderer.h"

namespace eng {

struct OffscreenRenderer::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> drawer;
    // Returned by LastStats when there is no drawer, so that the reference it hands out still has
    // something to refer to.
    DrawStats none;
};

OffscreenRenderer::OffscreenRenderer(int width, int height, Backend backend)
    : impl_(std::make_unique<Impl>()), width_(std::max(width, 1)), height_(std::max(height, 1)) {
    // ARGB8888: what the rasteriser writes, and SDL's software renderer's own fast layout.
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!impl_->surface) {
        Log::Write(std::string("offscreen: cannot make a ") + std::to_string(width_) + "x" + std::to_string(height_) +
                   " image (" + SDL_GetError() + ")");
        return;
    }
    if (backend == Backend::Raster) {
        impl_->drawer = std::make_unique<SdlRenderer>(impl_->surface);
        return;
    }
    impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    if (!impl_->renderer) {
        Log::Write(std::string("offscreen: cannot make a software renderer (") + SDL_GetError() + ")");
        return;
    }
    impl_->drawer = std::make_unique<SdlRenderer>(impl_->renderer);
}

OffscreenRenderer::~OffscreenRenderer() {
    impl_->drawer.reset();  // its textures belong to the renderer
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->surface) SDL_FreeSurface(impl_->surface);
}

bool OffscreenRenderer::Ok() const { return impl_->drawer != nullptr; }

bool OffscreenRenderer::Draw(Scene& scene, bool onlyIfChanged) {
    // False here stands for a failed set-up, not for an unchanged frame; Ok tells the two apart.
    if (!impl_->drawer) return false;
    if (scene.ScreenWidth() != width_ || scene.ScreenHeight() != height_) scene.SetScreenSize(width_, height_);
    return impl_->drawer->DrawScene(scene, onlyIfChanged);
}

void OffscreenRenderer::SetDrawThreads(int threads) {
    if (impl_->drawer) impl_->drawer->SetDrawThreads(threads);
}

int OffscreenRenderer::DrawThreads() const { return impl_->drawer ? impl_->drawer->DrawThreads() : 1; }

const DrawStats& OffscreenRenderer::LastStats() const {
    return impl_->drawer ? impl_->drawer->LastStats() : impl_->none;
}

std::uint32_t OffscreenRenderer::PixelRGBA(int x, int yFromBottom) const {
    SDL_Surface* s = impl_->surface;
    if (!s || x < 0 || yFromBottom < 0 || x >= s->w || yFromBottom >= s->h) return 0;
    // Surface rows run from the top down, so yFromBottom 0 is row h - 1.
    int row = s->h - 1 - yFromBottom;
    const auto* p =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + row * s->pitch);
    std::uint32_t argb = p[x];
    // Moves alpha from the top byte to the bottom one: 0xFF102030 becomes 0x102030FF.
    return (argb << 8) | (argb >> 24);
}

namespace {

// The encoder writes into memory; the file is written whole afterwards (see WriteWholeFile).
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Frees the libpng structs on each return from EncodePng, failed ones included; info is still
    // null if its creation failed.
    ~PngWriter() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

void PngError(png_structp png, png_const_charp message) {
    Log::Write(std::string("png: ") + message);
    // libpng requires that an error handler does not return, so control jumps back to the setjmp
    // in EncodePng. The message string is already gone by then, which matters because a jump runs
    // no destructors.
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}
void PngAppend(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
// Memory needs no flush, but with a null callback libpng would flush the io pointer as a FILE, and
// here it is a string.
void PngFlush(png_structp) {}

bool EncodePng(const RgbaImage& image, std::string& out) {
    // Made before libpng may jump.
    std::vector<png_bytep> rows(image.height);
    for (int y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(&image.pixels[static_cast<std::size_t>(y) * image.width * 4]);
    PngWriter w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!w.png) return false;
    w.info = png_create_info_struct(w.png);
    if (!w.info) return false;
    // An error in the libpng calls below arrives here again with a nonzero value. rows and w were
    // set up before this line and are not reassigned after it, so they still hold and are
    // destroyed normally on return.
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_set_write_fn(w.png, &out, PngAppend, PngFlush);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w.png, w.info);
    png_write_image(w.png, rows.data());
    png_write_end(w.png, nullptr);
    return true;
}

}  // namespace

RgbaImage OffscreenRenderer::Pixels() const {
    RgbaImage image;
    SDL_Surface* s = impl_->surface;
    if (!s) return image;
    image.width = s->w;
    image.height = s->h;
    image.pixels.resize(static_cast<std::size_t>(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y) {
        // pitch is a row's length in bytes and may exceed w * 4, so the source steps by it while
        // the copy is packed tightly.
        const auto* src =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        std::uint8_t* dst = &image.pixels[static_cast<std::size_t>(y) * s->w * 4];
        for (int x = 0; x < s->w; ++x) {
            std::uint32_t p = src[x];
            dst[x * 4 + 0] = static_cast<std::uint8_t>(p >> 16);
            dst[x * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
            dst[x * 4 + 2] = static_cast<std::uint8_t>(p);
            dst[x * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
        }
    }
    return image;
}

bool OffscreenRenderer::SavePng(const std::string& path) const {
    std::string error;
    if (SavePng(path, error)) return true;
    Log::Write("png: cannot write " + path + ": " + error);
    return false;
}

bool OffscreenRenderer::SavePng(const std::string& path, std::string& error) const {
    if (!impl_->surface) {
        error = "there is no image";
        return false;
    }
    return WritePng(path, Pixels(), error);
}

bool WritePng(const std::string& path, const RgbaImage& image) {
    std::string error;
    if (WritePng(path, image, error)) return true;
    Log::Write("png: cannot write " + path + ": " + error);
    return false;
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string& error) {
    // The encoder takes row pointers straight into pixels, so a buffer whose size does not match
    // the dimensions is refused first.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "there is no image";
        return false;
    }
    std::string bytes;
    if (!EncodePng(image, bytes)) {
        error = "cannot encode the image";
        return false;
    }
    return WriteWholeFile(path, bytes, error);
}

}  // namespace eng
