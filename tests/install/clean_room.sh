#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The README's package commands in a minimal Debian 12 made for the purpose: mmdebstrap builds
# one (minbase, with make) in a temporary folder from this machine's apt sources; in it the
# release tarball with debian/ beside it is unpacked for a plain user, `make deps-package` runs
# as root, and `make package` (with the package's tests) as the user, in a tree that holds
# build folders of other names (rel/, build-gcc/, obj-<triplet>/) configured by CMake.
# The user's build runs without a network, in a network namespace of its own: X servers listen
# on abstract sockets, which a chroot alone shares with the machine, so the tests' Xvfb and the
# machine's X servers would otherwise meet under the same display numbers. It gets its own
# /dev/pts too: the one mmdebstrap mounts gives every new terminal to user 5, and GNU screen
# will not run on a terminal its user does not own.
# Needs root (mmdebstrap's root mode mounts /proc and /dev/pts for the tests; unshare, ip). Not
# part of make test: it downloads and installs a system's worth of packages.
# Usage: [DEB_BUILD_OPTIONS=nocheck] clean_room.sh SOURCE_DIR [JOBS]
set -eu
source=$(cd "$1" && pwd)
jobs=${2:-2}
[ "$(id -u)" -eq 0 ] || { echo "clean room: needs root (mmdebstrap)"; exit 1; }
command -v mmdebstrap >/dev/null || { echo "clean room: mmdebstrap is missing (apt-get install mmdebstrap)"; exit 1; }
version=$("$source/scripts/dist.sh" version)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sources as a user gets them: the release tarball, debian/ beside it.
"$source/scripts/dist.sh" tarball "$work/zorbley-$version.tar.gz" >/dev/null
tar -xzf "$work/zorbley-$version.tar.gz" -C "$work"
"$source/scripts/dist.sh" debian "$work/zorbley-$version"

# This machine's apt sources, as they are.
mirrors=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -s "$file" ] && mirrors+=("$file")
done
[ "${#mirrors[@]}" -gt 0 ] || { echo "clean room: no apt sources on this machine"; exit 1; }

# What runs inside: as root, then as the user.
tree=/home/builder/zorbley-$version
mkdir -p "$work/steps"
cat >"$work/steps/as-root" <<STEP
#!/bin/sh
set -e
cd $tree
make deps-package
STEP
cat >"$work/steps/as-user" <<STEP
#!/bin/sh
set -e
cd $tree
# Build folders of other names in the tree, as a developer or packager keeps them.
for folder in rel build-gcc obj-\$(dpkg-architecture -qDEB_HOST_MULTIARCH); do
  cmake -S . -B "\$folder" -G Ninja -DBUILD_TESTING=OFF >/dev/null
done
DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-}" make package JOBS=$jobs
STEP
chmod +x "$work/steps/as-root" "$work/steps/as-user"
start=$(date +%s)
mmdebstrap --mode=root --variant=minbase --include=make,ca-certificates \
  --customize-hook='chroot "$1" useradd --create-home builder' \
  --customize-hook="copy-in $work/zorbley-$version $work/steps /home/builder" \
  --customize-hook="chroot \"\$1\" chown -R builder:builder /home/builder" \
  --customize-hook='chroot "$1" /home/builder/steps/as-root' \
  --customize-hook='unshare --net --mount -- sh -ec "mount -t devpts -o newinstance,noexec,nosuid,gid=5,mode=620,ptmxmode=666 devpts \"\$0/dev/pts\" && ip link set lo up && exec chroot \"\$0\" runuser -u builder -- env HOME=/home/builder /home/builder/steps/as-user" "$1"' \
  --customize-hook="copy-out $tree/build/deb $work" \
  bookworm "$work/root" "${mirrors[@]}"
end=$(date +%s)
ls "$work/deb"
for package in zorbley zorbley-sdl; do
  ls "$work/deb/${package}_${version}-"*.deb >/dev/null || { echo "FAIL: no $package package"; exit 1; }
done
echo "clean room: make deps-package and make package passed in $((end - start)) s"
