#!/usr/bin/env bash
# Sets up everything the build needs on a Debian 12 machine, idempotently:
#   - Debian packages (compilers, libraries, test tools),
#   - SDL3, Dear ImGui and Lua 5.5 from Debian source packages, unpacked (and SDL3 built)
#     into a cache outside the work tree, keyed by version,
#   - the Barlow and Inter TrueType fonts from the npm registry.
# Writes "$KVN_CACHE/deps.cmake", which the CMake project reads.
# Runs as root or through sudo. Prints what it installs; fails with one line when something
# cannot be had.
set -euo pipefail

KVN_CACHE=${KELVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvane}
SDL3_SERIES=3.2
IMGUI_SERIES=1.92
LUA_SERIES=5.5
FONT_PACKAGES=("@expo-google-fonts/barlow" "@expo-google-fonts/barlow-condensed" "@expo-google-fonts/inter")

say() { printf 'bootstrap: %s\n' "$*"; }
die() { printf 'bootstrap: error: %s\n' "$*" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else
  command -v sudo >/dev/null || die "not root and sudo is missing; run as root"
  SUDO=(sudo -n)
  "${SUDO[@]}" true 2>/dev/null || SUDO=(sudo)
fi

[ -r /etc/os-release ] && . /etc/os-release
[ "${ID:-}" = debian ] || die "this bootstrap needs Debian (found '${ID:-unknown}')"

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config dpkg-dev git
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libminizip-dev libpng-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  glslang-tools spirv-tools spirv-cross pngcheck xdotool sox ffmpeg python3-pil
  python3 python3-numpy zip unzip
  clang libclang-rt-14-dev llvm lld
  libvulkan-dev mesa-vulkan-drivers vulkan-tools
  xvfb xauth
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxi-dev libxss-dev libxtst-dev
  libwayland-dev wayland-protocols libxkbcommon-dev libegl-dev libgl-dev libdrm-dev libgbm-dev
  libasound2-dev libpulse-dev libudev-dev libdbus-1-dev
)
command -v npm >/dev/null || PACKAGES+=(npm)

# 1. Source entries for the suites that carry SDL3, Dear ImGui and Lua 5.5, built from the
#    address the machine's own Debian entries already use.
SRC_LIST=/etc/apt/sources.list.d/kelvane-src.sources
debian_uri() {
  local f uri
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$SRC_LIST" ] || continue
    uri=$(awk '/^URIs:/{for(i=2;i<=NF;i++) if ($i ~ /\/debian\/?$/) {print $i; exit}}' "$f")
    [ -n "$uri" ] && { echo "${uri%/}"; return; }
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    uri=$(awk '$1=="deb" {for(i=2;i<=NF;i++) if ($i ~ /^[a-z]+:\/\/.*\/debian\/?$/) {print $i; exit}}' "$f")
    [ -n "$uri" ] && { echo "${uri%/}"; return; }
  done
}
URI=$(debian_uri)
[ -n "$URI" ] || die "no Debian archive address found in /etc/apt/sources.list*"
KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg
WANT_SRC="Types: deb-src
URIs: $URI
Suites: trixie trixie-backports forky sid experimental
Components: main
Signed-By: $KEYRING"
need_update=0
if [ ! -f "$SRC_LIST" ] || [ "$(cat "$SRC_LIST")" != "$WANT_SRC" ]; then
  say "adding source entries in $SRC_LIST"
  printf '%s\n' "$WANT_SRC" | "${SUDO[@]}" tee "$SRC_LIST" >/dev/null
  need_update=1
fi

# 2. Binary packages.
missing=()
# One query for all packages: dpkg-query costs a noticeable fraction of a second per call.
# dpkg-query fails when any package is unknown to it: that is what we are asking.
installed=" $({ dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true; } \
  | awk '$2 == "install" && $3 == "ok" && $4 == "installed" { printf "%s ", $1 }')"
for p in "${PACKAGES[@]}"; do
  case "$installed" in *" $p "*) ;; *) missing+=("$p");; esac
done
if [ "${#missing[@]}" -gt 0 ] || [ "$need_update" = 1 ]; then
  say "apt-get update"
  "${SUDO[@]}" apt-get update -qq || die "apt-get update failed"
fi
if [ "${#missing[@]}" -gt 0 ]; then
  say "installing: ${missing[*]}"
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
    || die "apt-get install failed for: ${missing[*]}"
fi

mkdir -p "$KVN_CACHE/src" "$KVN_CACHE/fonts"

# 3. Source packages: the newest version of the wanted upstream series that the archive still
#    serves. A Debian revision that has left the archive is skipped; only the upstream tarball
#    is used.
upstream_of() { local v=${1#*:}; v=${v%-*}; echo "${v%%+*}"; }
candidates() { # package series -> Debian versions of that series, newest first
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2}' | sort -u | while read -r v; do
    case "$(upstream_of "$v")" in "$2".*) echo "$v";; esac
  done | sort -r -V
}
fetch_source() { # package series name -> prints the unpacked directory
  local pkg=$1 series=$2 name=$3 v up dir tmp tarball
  for v in $(candidates "$pkg" "$series"); do
    up=$(upstream_of "$v")
    dir="$KVN_CACHE/src/$name-$up"
    if [ -f "$dir/.kvn-unpacked" ]; then echo "$dir"; return 0; fi
    tmp=$(mktemp -d "$KVN_CACHE/src/.fetch.XXXXXX")
    chmod 755 "$tmp"
    say "fetching source package $pkg $v" >&2
    (cd "$tmp" && apt-get source --download-only -qq "$pkg=$v" >/dev/null 2>&1) || true
    tarball=$(ls "$tmp"/*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n 1 || true)
    if [ -z "$tarball" ]; then
      say "$pkg $v is no longer served; trying an older version" >&2
      rm -rf "$tmp"; continue
    fi
    rm -rf "$dir"; mkdir -p "$dir"
    tar -xf "$tarball" -C "$dir" --strip-components=1 || { rm -rf "$tmp" "$dir"; die "cannot unpack $tarball"; }
    rm -rf "$tmp"
    touch "$dir/.kvn-unpacked"
    echo "$dir"; return 0
  done
  die "no version $series.x of source package $pkg can be downloaded"
}

# The choice only changes when the archive's source lists or the wanted series do, so it is
# kept, keyed by both, to spare the slow apt-cache queries on every run.
RESOLVED="$KVN_CACHE/sources.resolved"
key="$SDL3_SERIES $IMGUI_SERIES $LUA_SERIES $( (stat -c '%n %s %Y' /var/lib/apt/lists/*Sources* 2>/dev/null || true) | md5sum | cut -d' ' -f1)"
SDL3_SRC= IMGUI_DIR= LUA_DIR=
if [ -f "$RESOLVED" ] && [ "$(sed -n 1p "$RESOLVED")" = "$key" ]; then
  SDL3_SRC=$(sed -n 2p "$RESOLVED"); IMGUI_DIR=$(sed -n 3p "$RESOLVED"); LUA_DIR=$(sed -n 4p "$RESOLVED")
  for d in "$SDL3_SRC" "$IMGUI_DIR" "$LUA_DIR"; do
    [ -n "$d" ] && [ -f "$d/.kvn-unpacked" ] || { SDL3_SRC=; break; }
  done
fi
if [ -z "$SDL3_SRC" ]; then
  SDL3_SRC=$(fetch_source libsdl3 "$SDL3_SERIES" sdl3)
  IMGUI_DIR=$(fetch_source imgui "$IMGUI_SERIES" imgui)
  LUA_DIR=$(fetch_source lua5.5 "$LUA_SERIES" lua)
  printf '%s\n' "$key" "$SDL3_SRC" "$IMGUI_DIR" "$LUA_DIR" >"$RESOLVED"
fi
[ -f "$IMGUI_DIR/backends/imgui_impl_sdlgpu3.cpp" ] || die "Dear ImGui in $IMGUI_DIR lacks the SDL GPU backend"
[ -f "$LUA_DIR/src/lapi.c" ] || die "Lua source in $LUA_DIR is incomplete"

# 4. SDL3, built shared into a prefix keyed by its version.
SDL3_VERSION=${SDL3_SRC##*/sdl3-}
SDL3_PREFIX="$KVN_CACHE/sdl3-$SDL3_VERSION"
if [ ! -f "$SDL3_PREFIX/.kvn-built" ]; then
  say "building SDL3 $SDL3_VERSION into $SDL3_PREFIX"
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)
  rm -rf "$KVN_CACHE/sdl3-build"
  cmake -S "$SDL3_SRC" -B "$KVN_CACHE/sdl3-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$SDL3_PREFIX" -DCMAKE_INSTALL_LIBDIR=lib "${launcher[@]}" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF \
    >"$KVN_CACHE/sdl3-configure.log" 2>&1 || die "SDL3 configure failed; see $KVN_CACHE/sdl3-configure.log"
  cmake --build "$KVN_CACHE/sdl3-build" >"$KVN_CACHE/sdl3-build.log" 2>&1 \
    || die "SDL3 build failed; see $KVN_CACHE/sdl3-build.log"
  cmake --install "$KVN_CACHE/sdl3-build" >/dev/null || die "SDL3 install failed"
  rm -rf "$KVN_CACHE/sdl3-build"
  touch "$SDL3_PREFIX/.kvn-built"
fi

# 5. Fonts: the npm packages' tarballs, kept in the cache; the build unpacks the TTFs.
FONT_TARBALLS=()
for pkg in "${FONT_PACKAGES[@]}"; do
  base=${pkg#@}; base=${base//\//-}
  have=$(ls "$KVN_CACHE/fonts/$base"-[0-9]*.tgz 2>/dev/null | sort -V | tail -n 1 || true)
  if [ -z "$have" ]; then
    command -v npm >/dev/null || die "npm is missing"
    say "fetching font package $pkg"
    (cd "$KVN_CACHE/fonts" && npm pack --silent "$pkg" >/dev/null 2>&1) || die "cannot fetch $pkg from the npm registry"
    have=$(ls "$KVN_CACHE/fonts/$base"-[0-9]*.tgz 2>/dev/null | sort -V | tail -n 1 || true)
    [ -n "$have" ] || die "npm pack of $pkg left no tarball"
  fi
  FONT_TARBALLS+=("$have")
done

# 6. What the CMake project reads.
PY=/usr/bin/python3
"$PY" -c 'import importlib.util as u, sys; sys.exit(not all(map(u.find_spec, ("numpy", "zlib", "json", "zipfile"))))' 2>/dev/null || die "$PY lacks numpy"
DEPS="$KVN_CACHE/deps.cmake"
new=$(cat <<CMAKE
set(KVN_SDL3_PREFIX "$SDL3_PREFIX")
set(KVN_IMGUI_DIR "$IMGUI_DIR")
set(KVN_LUA_DIR "$LUA_DIR")
set(KVN_FONT_TARBALLS "$(IFS=';'; echo "${FONT_TARBALLS[*]}")")
set(KVN_SYSTEM_PYTHON "$PY")
CMAKE
)
if [ ! -f "$DEPS" ] || [ "$(cat "$DEPS")" != "$new" ]; then printf '%s\n' "$new" >"$DEPS"; fi
say "ready: SDL3 ${SDL3_VERSION}, Dear ImGui ${IMGUI_DIR##*/imgui-}, Lua ${LUA_DIR##*/lua-} ($DEPS)"
