// Writes the game's icon as a PNG: `tobin_icon SIZE FILE`. The build makes the installed icons with it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/scene/IconArt.h"

int main(int argc, char** argv) {
    int size = 0;
    if (argc == 3) size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fputs("usage: tobin_icon SIZE FILE   (SIZE in pixels, 16-1024)\n", stderr);
        return 2;
    }
    return eng::WritePng(argv[2], DrawGameIcon(size)) ? 0 : 1;
}
