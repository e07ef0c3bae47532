#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian packages as `make package` builds them (the games/ layout): their control fields,
# what each holds, Depends lines that cover every shared library their binaries link and no
# more than the terminal game needs, and, unpacked into a scratch root with dpkg -x, a program
# whose --version and --help agree with the manual page beside it and that finds its module.
# Run as root, both packages are installed, tried and purged, and nothing may be left behind.
# Usage: package_test.sh DEB_DIR
set -eu
debs=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

arch=$(dpkg --print-architecture)
# The packages' version (1.01-1) and the program's (1.01, the release's).
package_version=$(dpkg-parsechangelog -l "$(dirname "$0")/../../debian/changelog" -S Version)
version=${package_version%-*}
game=$debs/zorbley_${package_version}_$arch.deb
sdl=$debs/zorbley-sdl_${package_version}_$arch.deb
for deb in "$game" "$sdl"; do
  [ -f "$deb" ] || { echo "FAIL: no $deb; $debs holds: $(ls "$debs")"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

field() { dpkg-deb --field "$1" "$2"; }
for deb in "$game" "$sdl"; do
  name=$(basename "$deb")
  [ "$(field "$deb" Version)" = "$package_version" ] || fail "$name: Version $(field "$deb" Version)"
  [ "$(field "$deb" Section)" = games ] || fail "$name: Section $(field "$deb" Section)"
  [[ "$(field "$deb" Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] \
    || fail "$name: Maintainer $(field "$deb" Maintainer)"
  description=$(field "$deb" Description)
  [ "$(printf '%s\n' "$description" | wc -l)" -ge 4 ] || fail "$name: no long description"
  # No maintainer scripts: the triggers of the desktop and icon caches do their work.
  scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'inst$|rm$' || true)
  [ -z "$scripts" ] || fail "$name has maintainer scripts: $scripts"
done
[ "$(field "$game" Package)" = zorbley ] || fail "Package: $(field "$game" Package)"
[ "$(field "$sdl" Package)" = zorbley-sdl ] || fail "Package: $(field "$sdl" Package)"
[[ "$(field "$game" Recommends)" == *zorbley-sdl* ]] \
  || fail "zorbley does not recommend zorbley-sdl: $(field "$game" Recommends)"

# What each package holds (the files, not the folders).
contents() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | LC_ALL=C sort; }
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
# No COPYING: copyright and /usr/share/common-licenses carry the licence.
expect_game="/usr/games/zorbley
/usr/share/doc/zorbley/README.md
/usr/share/doc/zorbley/changelog.Debian.gz
/usr/share/doc/zorbley/copyright
/usr/share/lintian/overrides/zorbley
/usr/share/man/man6/zorbley.6.gz"
# dh_compress compresses a README longer than 4 kB.
[ "$(contents "$game" | sed 's|/README.md.gz$|/README.md|')" = "$expect_game" ] || fail "zorbley holds:
$(contents "$game")
--- expected:
$expect_game"
for file in /usr/lib/$triplet/zorbley/zorbley-sdl.so /usr/share/applications/zorbley.desktop \
    /usr/share/metainfo/io.github.zorbley.zorbley.metainfo.xml \
    /usr/share/icons/hicolor/48x48/apps/zorbley.png /usr/share/icons/hicolor/scalable/apps/zorbley.svg \
    /usr/share/doc/zorbley-sdl/copyright /usr/share/lintian/overrides/zorbley-sdl; do
  contents "$sdl" | grep -qxF "$file" || fail "zorbley-sdl lacks $file"
done

# Depends: each library a binary links must come with the package that provides it; the
# terminal game needs neither SDL nor the font.
dpkg -x "$game" "$work/root"
dpkg -x "$sdl" "$work/root"
owner() {
  local path=$1 candidate package
  for candidate in "$path" "${path#/usr}" "/usr$path" "$(readlink -f "$path")"; do
    package=$(dpkg-query -S "$candidate" 2>/dev/null | head -n 1 | sed 's/[:,].*//')
    [ -n "$package" ] && { echo "$package"; return 0; }
  done
  return 1
}
check_depends() {
  local deb=$1 binary=$2 depends depended soname path package resolved linked=0
  depends=$(field "$deb" Depends)
  depended=" $(printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/([^)]*)//; s/:[a-z0-9]*//; s/ //g' \
    | grep . | tr '\n' ' ')"
  # "name => path (address)", and the dynamic loader (which a module using thread-local
  # storage needs) as "path (address)".
  resolved=$(ldd "$binary" | sed -n -e 's/^[[:space:]]*\([^ ]*\) => \(\/[^ ]*\) .*/\1 \2/p' \
    -e 's/^[[:space:]]*\(\/[^ ]*\/\([^/ ]*\)\) (.*/\2 \1/p')
  for soname in $(objdump -p "$binary" | sed -n 's/^ *NEEDED *//p'); do
    linked=$((linked + 1))
    path=$(printf '%s\n' "$resolved" | sed -n "s|^$soname ||p" | head -n 1)
    [ -n "$path" ] || { fail "ldd does not find $soname of $binary"; continue; }
    package=$(owner "$path") || { fail "no installed package owns $path ($soname)"; continue; }
    [[ "$depended" == *" $package "* ]] \
      || fail "$(basename "$deb"): Depends lacks $package, which provides $soname: $depends"
  done
  [ "$linked" -gt 0 ] || fail "ldd found no shared library in $binary"
}
bin=$work/root/usr/games/zorbley
module=$work/root/usr/lib/$triplet/zorbley/zorbley-sdl.so
check_depends "$game" "$bin"
check_depends "$sdl" "$module"
game_depends=$(field "$game" Depends)
[[ "$game_depends" == *libtinfo6* ]] || fail "zorbley does not depend on the terminfo library: $game_depends"
if [[ "$game_depends" =~ sdl|unifont ]]; then fail "zorbley depends on SDL or unifont: $game_depends"; fi
[[ "$(field "$sdl" Depends)" == *"zorbley (= $package_version)"* ]] \
  || fail "zorbley-sdl does not depend on zorbley $package_version: $(field "$sdl" Depends)"
[[ "$(field "$sdl" Depends)" == *libsdl2* ]] || fail "zorbley-sdl does not depend on SDL2"

# The unpacked program and its manual page tell the same story.
run() { timeout 10 "$bin" "$@" </dev/null; }
version_out=$(run --version 2>&1) && rc=0 || rc=$?
[ "$rc" -eq 0 ] || fail "zorbley --version exited $rc"
[ "${version_out%%$'\n'*}" = "zorbley $version" ] || fail "zorbley --version printed: $version_out"
help_out=$(run --help 2>&1) && rc=0 || rc=$?
[ "$rc" -eq 0 ] || fail "zorbley --help exited $rc"
page=$work/root/usr/share/man/man6/zorbley.6.gz
if [ -f "$page" ]; then
  # Render without bold, underline or hyphenation, on lines long enough to keep each paragraph
  # whole, so that the texts can be compared with the program's.
  text=$(zcat "$page" | groff -t -man -Tascii -P-cbou -rLL=400n -rHY=0 2>/dev/null)
  footer=$(printf '%s\n' "$text" | grep -v '^ *$' | tail -n 1 | sed 's/^ *//; s/   .*//')
  [ "$footer" = "zorbley $version" ] || fail "the manual page's footer says '$footer'"

  synopsis=$(printf '%s\n' "$text" | sed -n '/^SYNOPSIS/{n;p;}' | sed 's/^ *//')
  usage=$(printf '%s\n' "$help_out" | head -n 1)
  [ "$usage" = "Usage: $synopsis" ] \
    || fail "usage line '$usage' does not match the synopsis '$synopsis'"

  help_options=$(printf '%s\n' "$help_out" | sed -n 's/^  \(-[A-Za-z], \|    \)\(--[a-z-]*\).*/\2/p' \
    | LC_ALL=C sort)
  page_options=$(printf '%s\n' "$text" | sed -n '/^OPTIONS/,/^[A-Z]/p' \
    | sed -n 's/^ \{7\}\(-[A-Za-z], \)\?\(--[a-z-]*\).*/\2/p' | LC_ALL=C sort)
  [ -n "$help_options" ] || fail "zorbley --help lists no option"
  [ "$help_options" = "$page_options" ] || fail "options differ:
--- zorbley --help
$help_options
--- manual page
$page_options"
  for phrase in "Ctrl-C" "80 x 25"; do
    printf '%s\n' "$help_out" | grep -qF "$phrase" || fail "zorbley --help does not mention $phrase"
    printf '%s\n' "$text" | grep -qF "$phrase" || fail "the manual page does not mention $phrase"
  done
else
  fail "no compressed manual page"
fi

# The program in games/ finds its module in lib/<triplet>/zorbley: asked for a window with a
# font it cannot read, the module (which reads the font) answers.
window() {
  timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$1" --window \
    --font /nonexistent/zorbley-font.hex </dev/null 2>&1
}
out=$(window "$bin") && rc=0 || rc=$?
[ "$rc" -eq 2 ] && [ "$out" = "zorbley: the font file /nonexistent/zorbley-font.hex cannot be read" ] \
  || fail "the unpacked zorbley --window did not reach its module (status $rc): $out"

# Installed for real, then purged: only as root, and only where zorbley is not installed yet.
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
if [ "$(id -u)" -ne 0 ]; then
  echo "package: not root, so not installed and purged"
elif installed zorbley || installed zorbley-sdl; then
  if [ "${CI:-}" = true ]; then fail "zorbley is installed already: cannot check install and purge"
  else echo "package: zorbley is installed already, so not installed and purged"; fi
else
  files=$( (contents "$game"; contents "$sdl") | grep -v '^/usr/share/doc/zorbley-sdl/$')
  if dpkg -i "$game" "$sdl" >"$work/dpkg.log" 2>&1; then
    out=$(/usr/games/zorbley --version 2>&1) || fail "installed zorbley --version failed: $out"
    [ "${out%%$'\n'*}" = "zorbley $version" ] || fail "installed zorbley --version printed: $out"
    out=$(window /usr/games/zorbley) && rc=0 || rc=$?
    [ "$rc" -eq 2 ] && [[ "$out" == *"/nonexistent/zorbley-font.hex cannot be read" ]] \
      || fail "the installed zorbley --window did not reach its module (status $rc): $out"
  else
    cat "$work/dpkg.log"
    fail "dpkg -i of both packages failed"
  fi
  dpkg --purge zorbley-sdl zorbley >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "purge failed"; }
  installed zorbley && fail "zorbley is still installed after the purge"
  for file in $files; do
    [ ! -e "$file" ] || fail "left behind after the purge: $file"
  done
  for folder in /usr/lib/$triplet/zorbley /usr/share/doc/zorbley /usr/share/doc/zorbley-sdl; do
    [ ! -e "$folder" ] || fail "left behind after the purge: $folder/"
  done
  [ -z "$(dpkg-query -W -f='${db:Status-Abbrev}\n' zorbley zorbley-sdl 2>/dev/null | grep -v '^un' || true)" ] \
    || fail "dpkg still knows the packages: $(dpkg-query -W zorbley zorbley-sdl 2>&1)"
fi

[ "$failures" -eq 0 ] && echo "package: all checks passed" || exit 1
