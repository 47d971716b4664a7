#!/usr/bin/env bash
# Builds the libraries of the web page from Debian's own source packages, with Emscripten, into
# build/web-deps/prefix: SDL2 (window, input and sound in the browser), FreeType and SDL2_ttf (the
# text) and Box2D 2.4.1 (the physics). Nothing is downloaded at build time but the source packages
# themselves, by apt (`make web-deps` adds the deb-src entry apt needs).
#
# Each library is built once: a stamp beside the prefix names the source version and the flags it was
# built with, and a later run with the same stamp skips it (CI keeps build/web-deps between runs).
set -euo pipefail
cd "$(dirname "$0")/.."

DEPS="${WEB_DEPS_DIR:-$PWD/build/web-deps}"
SRC="$DEPS/src"
WORK="$DEPS/build"
PREFIX="$DEPS/prefix"
JOBS="${JOBS:-$(nproc)}"
mkdir -p "$SRC" "$WORK" "$PREFIX"

# Debian's Emscripten runs its JavaScript tools with node, which finds Debian's JavaScript modules
# (acorn, the optimiser's parser) only on this path when node itself is not Debian's.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

# What every library is compiled with; a change here rebuilds them all.
CFLAGS_WEB="-O2"
STAMP_FLAGS="emcc-$(emcc -dumpversion 2>/dev/null) $CFLAGS_WEB"

# Fetches and unpacks Debian's source package $1 into $SRC; prints the unpacked folder.
unpack() {
    local package="$1"
    local dsc
    dsc="$(ls "$SRC"/"${package}"_*.dsc 2>/dev/null | head -n1 || true)"
    if [ -z "$dsc" ]; then
        (cd "$SRC" && apt-get source --download-only "$package" >&2) || {
            echo "web: cannot fetch the source package '$package'; run 'make web-deps' first" >&2
            exit 1
        }
        dsc="$(ls "$SRC"/"${package}"_*.dsc | head -n1)"
    fi
    local version
    version="$(sed -n 's/^Version: //p' "$dsc" | head -n1)"
    local upstream="${version#*:}"
    upstream="${upstream%-*}"
    local dir="$SRC/$(sed -n 's/^Source: //p' "$dsc" | head -n1)-$upstream"
    if [ ! -d "$dir" ]; then
        (cd "$SRC" && dpkg-source --no-check -x "$(basename "$dsc")" >&2)
    fi
    echo "$dir"
}

# Builds one CMake project: name, source folder, then its options.
build() {
    local name="$1" source="$2"
    shift 2
    local stamp="$PREFIX/.$name.stamp"
    local want="$(basename "$source") $STAMP_FLAGS $*"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
        echo "web: $name is built ($(basename "$source"))"
        return
    fi
    echo "web: building $name from $(basename "$source")"
    local started=$SECONDS
    rm -rf "$WORK/$name"
    emcmake cmake -S "$source" -B "$WORK/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_C_FLAGS="$CFLAGS_WEB" \
        -DCMAKE_CXX_FLAGS="$CFLAGS_WEB" -DBUILD_SHARED_LIBS=OFF "$@" >"$WORK/$name.configure.log" 2>&1 || {
        tail -n 30 "$WORK/$name.configure.log" >&2
        exit 1
    }
    cmake --build "$WORK/$name" -j "$JOBS" >"$WORK/$name.build.log" 2>&1 || {
        tail -n 30 "$WORK/$name.build.log" >&2
        exit 1
    }
    cmake --install "$WORK/$name" >"$WORK/$name.install.log" 2>&1
    echo "$want" >"$stamp"
    echo "web: $name built in $((SECONDS - started)) s"
}

sdl="$(unpack libsdl2)"
freetype="$(unpack freetype)"
ttf="$(unpack libsdl2-ttf)"
box2d="$(unpack box2d)"

# SDL without threads: the page runs on the browser's main thread alone (no shared memory, so any
# static host serves it), and SDL's browser backends need none.
build sdl2 "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_THREADS=OFF \
    -DSDL_PTHREADS=OFF
# FreeType for SDL2_ttf: plain TrueType fonts, none of the optional compressed or coloured formats.
build freetype "$freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2_ttf "$ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2"
build box2d "$box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
echo "web: the libraries are in $PREFIX"
