#!/usr/bin/env bash
# `make web-deps`: everything the web page's build and its browser test need, installed once and
# then left alone. Debian's packages: Emscripten, the tools that fetch and unpack Debian's source
# packages, the fonts the page carries, chromium, node and npm; apt's list of source packages (a
# copy of the machine's own Debian list with the deb-src type, naming no host of its own); and
# puppeteer-core from the npm registry, without any browser of its own, into build/web-test.
set -euo pipefail
cd "$(dirname "$0")/.."

packages="emscripten cmake make dpkg-dev xz-utils fonts-dejavu-core chromium node-acorn"
# node and npm: Debian's, unless the machine already has them.
command -v node >/dev/null || packages="$packages nodejs"
command -v npm >/dev/null || packages="$packages npm"

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
need_src=1
if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then need_src=0; fi

if [ -n "$missing" ] || [ "$need_src" = 1 ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "web-deps: needs root to install:$missing$([ "$need_src" = 1 ] && echo ' (and a deb-src entry for apt)')" >&2
        exit 1
    fi
    if [ "$need_src" = 1 ]; then
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                >/etc/apt/sources.list.d/debian-src.sources
        elif [ -f /etc/apt/sources.list ]; then
            sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >/etc/apt/sources.list.d/debian-src.list
        else
            echo "web-deps: no Debian source list to copy for deb-src" >&2
            exit 1
        fi
        echo "web-deps: apt knows Debian's source packages now"
    fi
    export DEBIAN_FRONTEND=noninteractive
    # Another developer's install may hold the lock for a while: wait for it.
    for try in 1 2 3 4 5 6; do
        if apt-get update -qq && { [ -z "$missing" ] || apt-get install -y -qq --no-install-recommends $missing; }; then
            break
        fi
        [ "$try" = 6 ] && exit 1
        echo "web-deps: apt is busy, trying again" >&2
        sleep 20
    done
else
    echo "web-deps: the Debian packages are installed"
fi

# puppeteer-core, pinned (tests/web/package.json); it downloads no browser.
out=build/web-test
mkdir -p "$out"
if ! cmp -s tests/web/package.json "$out/package.json" || [ ! -d "$out/node_modules/puppeteer-core" ]; then
    cp tests/web/package.json "$out/package.json"
    (cd "$out" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error)
fi
echo "web-deps: puppeteer-core is in $out"
