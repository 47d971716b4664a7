#pragma once
// Drawing a scene into memory instead of a window: for tests, screenshots and headless runs. Needs no
// display and no video subsystem.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Render.h"
#include "platform/scene/Scene.h"

namespace eng {

// An image in memory: RGBA, 8 bits a channel, rows from the top down (as files and window icons
// hold them).
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};
// Written whole or not at all (see WriteWholeFile). False, with a log line, when the file cannot be
// written; the second form gives the system's reason to the caller instead.
bool WritePng(const std::string& path, const RgbaImage& image);
bool WritePng(const std::string& path, const RgbaImage& image, std::string& error);

class OffscreenRenderer {
public:
    // How the pixels are made. The engine's own rasteriser is the one to use; SDL's software
    // renderer draws the same frame the way a GPU window does (batched SDL geometry, text
    // textures), far more slowly, and is kept to check the two against each other.
    enum class Backend { Raster, SdlGeometry };

    OffscreenRenderer(int width, int height, Backend backend = Backend::Raster);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // False when the image could not be made (it then draws nothing; a line says why).
    bool Ok() const;
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Draws one frame. The scene's screen size becomes the image's size, so that its cameras and
    // canvases lay out for this image. With `onlyIfChanged`, a frame exactly like the last one drawn
    // is not drawn again (false; the image still holds it), as a window shows only what changed.
    bool Draw(Scene& scene, bool onlyIfChanged = false);
    const DrawStats& LastStats() const;
    // How many threads share the drawing of a frame (1: the caller's alone; 0, the default: chosen
    // from the frame's size and cost); the pixels are the same whatever the number.
    void SetDrawThreads(int threads);
    int DrawThreads() const;

    // RGBA, 8 bits a channel, as WritePng writes it (the second form with the reason).
    bool SavePng(const std::string& path) const;
    bool SavePng(const std::string& path, std::string& error) const;
    // The last frame drawn (empty when there is no image).
    RgbaImage Pixels() const;
    // 0xRRGGBBAA of one pixel, the origin at the bottom left as in screen coordinates; 0 outside.
    std::uint32_t PixelRGBA(int x, int yFromBottom) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_, height_;
};

}  // namespace eng
