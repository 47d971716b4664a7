#pragma once
// The font faces every part of the engine draws and measures text with: the font file is found and
// read once, and one face is opened per size and weight. Shared by the renderers and by the
// measurement of text layout (platform/render/Fonts.h), so that a line measured for layout is
// exactly as wide as the line drawn. Private to the platform layer (it names SDL_ttf's types).
#include <SDL_ttf.h>

#include <mutex>
#include <vector>

namespace eng {

class FontFaces {
public:
    static FontFaces& Shared();

    // Runs `use` with the face of that size and weight (nullptr when no font can be found or the
    // size cannot be opened), holding the faces' lock: a face may be closed again by a later call,
    // so it is used only inside `use`.
    template <class F>
    auto With(int px, bool bold, F&& use) {
        std::lock_guard<std::mutex> hold(mutex_);
        return use(At(px, bold));
    }
    bool HasFont();

    ~FontFaces();
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

private:
    FontFaces() = default;
    bool EnsureFonts();
    TTF_Font* At(int px, bool bold);

    struct Face {
        int px;
        bool bold;
        TTF_Font* font;
    };
    // Enough for every size on screen at once, through a window resized again and again.
    static constexpr std::size_t kMaxFaces = 32;

    std::mutex mutex_;
    bool started_ = false, searched_ = false;
    std::vector<unsigned char> regularBytes_, boldBytes_;
    bool emboldenRegular_ = false;  // no bold file: the regular face, emboldened
    std::vector<Face> faces_;       // most recently used last
};

}  // namespace eng
