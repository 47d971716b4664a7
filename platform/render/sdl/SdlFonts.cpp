#include "platform/render/sdl/SdlFonts.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Fonts.h"
#include "platform/render/Render.h"

namespace eng {
namespace {

// Where the fonts may be: the font packages' own places first (Debian's fonts-dejavu-core, then other
// systems'), then beside the install ("@" is the binary's folder: bin/../share/tobin-to-mars/fonts/
// is where a bundle that brings its own font keeps it), then other sans fonts, so that a machine
// without DejaVu still shows its numbers. Nothing is looked for where the sources were built.
const char* const kRegularFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
    "@../share/tobin-to-mars/fonts/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/noto/NotoSans-Regular.ttf",
    "/System/Library/Fonts/Supplemental/Arial.ttf",
    "/Library/Fonts/Arial.ttf",
    "C:/Windows/Fonts/arial.ttf",
};
const char* const kBoldFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf",
    "/usr/local/share/fonts/DejaVuSans-Bold.ttf",
    "@../share/tobin-to-mars/fonts/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    "/usr/share/fonts/noto/NotoSans-Bold.ttf",
    "/System/Library/Fonts/Supplemental/Arial Bold.ttf",
    "/Library/Fonts/Arial Bold.ttf",
    "C:/Windows/Fonts/arialbd.ttf",
};

// Larger text is not worth measuring by the font (and TTF refuses absurd sizes).
constexpr int kMaxFacePx = 600;

// The first font of the list that opens, read whole into `bytes`; "@" stands for the directory of
// the executable. The faces of each size are opened from these bytes, so that drawing a new text
// never reads the file again.
bool LoadFirst(const char* const* paths, std::size_t count, std::vector<unsigned char>& bytes) {
    for (std::size_t i = 0; i < count; ++i) {
        std::string path = paths[i];
        if (path[0] == '@') {
            char* base = SDL_GetBasePath();
            if (!base) continue;
            path = std::string(base) + path.substr(1);
            SDL_free(base);
        }
        std::size_t size = 0;
        void* data = SDL_LoadFile(path.c_str(), &size);
        if (!data) continue;
        // Only a file the font engine can open counts.
        TTF_Font* probe = size > 0 ? TTF_OpenFontRW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, 32) : nullptr;
        if (probe) {
            TTF_CloseFont(probe);
            const auto* b = static_cast<const unsigned char*>(data);
            bytes.assign(b, b + size);
            SDL_free(data);
            return true;
        }
        SDL_free(data);
    }
    return false;
}

std::atomic<fonts::Measure> testMeasure{nullptr};

}  // namespace

FontFaces& FontFaces::Shared() {
    static FontFaces faces;
    return faces;
}

FontFaces::~FontFaces() {
    for (const Face& f : faces_) TTF_CloseFont(f.font);
    if (started_) TTF_Quit();
}

bool FontFaces::HasFont() {
    std::lock_guard<std::mutex> hold(mutex_);
    return EnsureFonts();
}

bool FontFaces::EnsureFonts() {
    if (!searched_) {
        searched_ = true;
        if (TTF_Init() != 0) {
            Log::Write(std::string("text: cannot start the font engine (") + TTF_GetError() + "); text is not drawn");
            return false;
        }
        started_ = true;
        if (!LoadFirst(kRegularFonts, std::size(kRegularFonts), regularBytes_)) {
            Log::Write("text: no font found (looked for DejaVuSans.ttf and other sans fonts); text is not drawn");
        } else if (!LoadFirst(kBoldFonts, std::size(kBoldFonts), boldBytes_)) {
            // Without a bold file, the regular face emboldened by the font engine will do.
            emboldenRegular_ = true;
        }
    }
    return !regularBytes_.empty();
}

TTF_Font* FontFaces::At(int px, bool bold) {
    if (px < 1 || px > kMaxFacePx || !EnsureFonts()) return nullptr;
    // One face per size and weight: switching one face between sizes throws its glyphs away and
    // runs the font's hinting program again, which cost a frame as long as 20 ms when the shop's
    // labels of five sizes first showed.
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i].px != px || faces_[i].bold != bold) continue;
        if (i + 1 != faces_.size())
            std::rotate(faces_.begin() + static_cast<std::ptrdiff_t>(i),
                        faces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, faces_.end());
        return faces_.back().font;
    }
    const std::vector<unsigned char>& bytes = bold && !emboldenRegular_ ? boldBytes_ : regularBytes_;
    TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, px);
    if (!f) return nullptr;
    if (bold && emboldenRegular_) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    // A window resized again and again makes new sizes: the least recently used face goes.
    if (faces_.size() >= kMaxFaces) {
        TTF_CloseFont(faces_.front().font);
        faces_.erase(faces_.begin());
    }
    faces_.push_back({px, bold, f});
    return f;
}

namespace fonts {

float LineWidth(const std::string& text, int px, bool bold) {
    if (text.empty() || px < 1) return 0;
    if (Measure m = testMeasure.load()) return m(text, px, bold);
    const int measured = FontFaces::Shared().With(px, bold, [&](TTF_Font* font) {
        int w = 0, h = 0;
        return font && TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 ? w : -1;
    });
    if (measured >= 0) return static_cast<float>(measured);
    return EstimateTextWidth(text, static_cast<float>(px));
}

void SetMeasure(Measure measure) { testMeasure.store(measure); }

}  // namespace fonts
}  // namespace eng
