#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# `deps.sh bench` adds the libraries the benchmarks compare against (never needed by the product
# or its tests); `sanitizers` and `fuzz` what the hardening lanes need.
set -euo pipefail

packages=(
  g++-multilib cmake ninja-build pkg-config
  libgtest-dev:i386 libgmock-dev:i386 libbenchmark-dev:i386
  libpng-dev:i386 zlib1g-dev:i386 libfreetype-dev:i386 libsdl2-dev:i386 libgif-dev:i386
  fonts-dejavu-core fonts-dejavu-extra nlohmann-json3-dev binutils-mingw-w64-i686 python3
  # the product's package, a cabinet made at build time
  gcab
  # the profiles' JSON Schema is checked against every profile
  python3-jsonschema
  # the locking lane runs the stress tests under drd (the amd64 package has the x86 tools)
  valgrind
  # cesim view's test: a virtual X server, real X events and a dump of the window
  xvfb xauth xdotool x11-apps
)

case "${1:-}" in
bench) packages=(libyuv-dev:i386 libpixman-1-dev:i386) ;;
# `deps.sh sanitizers`: gcc's 32-bit ASan and UBSan runtimes and the symbolizer for their reports.
sanitizers) packages=(lib32asan8 lib32ubsan1 llvm) ;;
# `deps.sh fuzz`: clang 16 with its i386 libFuzzer (14 cannot compile the tree).
fuzz) packages=(clang-16 libclang-rt-16-dev llvm) ;;
esac

# installed NAME[:ARCH]: dpkg has the package configured. A name without an architecture is the
# host's own package or an architecture-independent one; asked unqualified, dpkg refuses a name
# installed for two architectures (pkg-config comes for i386 too with libsdl2-dev:i386).
native=$(dpkg --print-architecture)
installed() {
  local name=$1 arch
  local -a candidates=("$name")
  [[ $name == *:* ]] || candidates=("$name:$native" "$name:all")
  for arch in "${candidates[@]}"; do
    [ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$arch" 2>/dev/null)" = "ii " ] && return 0
  done
  return 1
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "deps: missing packages: ${missing[*]}" >&2
  echo "deps: run 'make deps' as root or as a user with sudo to install them" >&2
  exit 1
fi

echo "deps: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
