/*
 * Polls the store's set-aside path each frame and touches the text and panel only when that path
 * changes.
 */
#include "game/state/SaveKeptAsideNotice.h"

#include <filesystem>

#include "platform/store/Prefs.h"

std::string SaveKeptAsideNotice::Line(const std::string& asidePath) {
    // The file's own name; the log line has the whole path.
    return "Your saved game could not be read and was kept aside as " +
           std::filesystem::path(asidePath).filename().string();
}

void SaveKeptAsideNotice::FrameStep() {
    const std::string& aside = eng::Prefs::Store().KeptAside();
    // shownFor_ starts empty, so until a file is set aside the panel stays as the scene left it.
    if (aside == shownFor_) return;
    shownFor_ = aside;
    if (text) text->text = aside.empty() ? "" : Line(aside);
    if (panel) panel->SetActive(!aside.empty());
}
