/*
 * Keeps the fullscreen wish in one process-wide flag, initially off.
 */
#include "platform/window/Fullscreen.h"

namespace eng {
namespace {
bool g_wanted = false;
}  // namespace

void Fullscreen::Set(bool on) { g_wanted = on; }
bool Fullscreen::Wanted() { return g_wanted; }

}  // namespace eng
