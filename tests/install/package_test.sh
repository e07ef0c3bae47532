#!/bin/bash
# The Debian package as CPack builds it: its control fields, a Depends line that covers every
# shared library the binary links, and, unpacked into a scratch root with dpkg -x, a program
# whose --version and --help agree with the manual page beside it.
# Usage: package_test.sh CPACK BUILD_DIR VERSION [REQUIRED_DEPENDENCY_PREFIX...]
set -eu
cpack=$1 build=$2 version=$3
shift 3
required=("$@")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack failed"
  exit 1
fi
arch=$(dpkg --print-architecture)
deb=$work/out/zorbley_${version}_$arch.deb
[ -f "$deb" ] || { echo "FAIL: no $deb; cpack made: $(ls "$work/out")"; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = zorbley ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\.invalid\>$ ]] \
  || fail "Maintainer: $(field Maintainer)"
description=$(field Description)
synopsis=${description%%$'\n'*}
[ "$synopsis" = "arithmetic practice game for one or two players" ] \
  || fail "Description synopsis: $synopsis"
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] || fail "no long description"
if printf '%s\n' "$description" | grep -qi 'cmake\|cpack\|built using'; then
  fail "the description is a build tool's default: $description"
fi

dpkg -x "$deb" "$work/root"
bin=$work/root/usr/bin/zorbley
page=$work/root/usr/share/man/man6/zorbley.6
[ -x "$bin" ] || { echo "FAIL: the package has no executable usr/bin/zorbley"; exit 1; }
[ -f "$page" ] || fail "the package has no usr/share/man/man6/zorbley.6"
[ -f "$work/root/usr/share/doc/zorbley/README.md" ] \
  || fail "the package has no usr/share/doc/zorbley/README.md"

# Depends: each library the binary links must come with the package that provides it.
depends=$(field Depends)
read -r -a depended <<<"$(printf '%s\n' "$depends" | tr ',|' '\n\n' \
  | sed 's/([^)]*)//; s/:[a-z0-9]*//; s/ //g' | grep . | tr '\n' ' ')"
depends_on() { local p; for p in "${depended[@]}"; do [ "$p" = "$1" ] && return 0; done; return 1; }
owner() {
  local path=$1 candidate package
  for candidate in "$path" "${path#/usr}" "/usr$path" "$(readlink -f "$path")"; do
    package=$(dpkg-query -S "$candidate" 2>/dev/null | head -n 1 | sed 's/[:,].*//')
    [ -n "$package" ] && { echo "$package"; return 0; }
  done
  return 1
}
resolved=$(ldd "$bin" | sed -n 's/^[[:space:]]*\([^ ]*\) => \(\/[^ ]*\) .*/\1 \2/p')
linked=0
for soname in $(objdump -p "$bin" | sed -n 's/^ *NEEDED *//p'); do
  linked=$((linked + 1))
  path=$(printf '%s\n' "$resolved" | sed -n "s|^$soname ||p" | head -n 1)
  [ -n "$path" ] || { fail "ldd does not find $soname"; continue; }
  package=$(owner "$path") || { fail "no installed package owns $path ($soname)"; continue; }
  depends_on "$package" || fail "Depends lacks $package, which provides $soname: $depends"
done
[ "$linked" -gt 0 ] || fail "ldd found no shared library in $bin"
for prefix in "${required[@]}"; do
  found=no
  for p in "${depended[@]}"; do [[ "$p" == "$prefix"* ]] && found=yes; done
  [ "$found" = yes ] || fail "Depends names no $prefix* package: $depends"
done

# The installed program and its manual page tell the same story.
run() { timeout 10 "$bin" "$@" </dev/null; }
version_out=$(run --version 2>&1) && rc=0 || rc=$?
[ "$rc" -eq 0 ] || fail "zorbley --version exited $rc"
[ "$version_out" = "zorbley $version" ] || fail "zorbley --version printed: $version_out"
help_out=$(run --help 2>&1) && rc=0 || rc=$?
[ "$rc" -eq 0 ] || fail "zorbley --help exited $rc"

if [ -f "$page" ]; then
  # Render without bold, underline or hyphenation, on lines long enough to keep each paragraph
  # whole, so that the texts can be compared with the program's.
  text=$(groff -man -Tascii -P-cbou -rLL=400n -rHY=0 "$page" 2>/dev/null)
  footer=$(printf '%s\n' "$text" | grep -v '^ *$' | tail -n 1 | sed 's/^ *//; s/   .*//')
  [ "$footer" = "$version_out" ] \
    || fail "the manual page's footer says '$footer', zorbley --version says '$version_out'"

  synopsis=$(printf '%s\n' "$text" | sed -n '/^SYNOPSIS/{n;p;}' | sed 's/^ *//')
  usage=$(printf '%s\n' "$help_out" | head -n 1)
  [ "$usage" = "Usage: $synopsis" ] \
    || fail "usage line '$usage' does not match the synopsis '$synopsis'"

  help_options=$(printf '%s\n' "$help_out" | sed -n 's/^  \(--[a-z-]*\).*/\1/p' | LC_ALL=C sort)
  page_options=$(printf '%s\n' "$text" | sed -n '/^OPTIONS/,/^[A-Z]/p' \
    | sed -n 's/^ \{7\}\(--[a-z-]*\).*/\1/p' | LC_ALL=C sort)
  [ -n "$help_options" ] || fail "zorbley --help lists no option"
  [ "$help_options" = "$page_options" ] || fail "options differ:
--- zorbley --help
$help_options
--- manual page
$page_options"

  # What the help text promises about keys and the terminal, the page says too.
  for phrase in "Ctrl-C" "80 x 25"; do
    printf '%s\n' "$help_out" | grep -qF "$phrase" || fail "zorbley --help does not mention $phrase"
    printf '%s\n' "$text" | grep -qF "$phrase" || fail "the manual page does not mention $phrase"
  done
fi

[ "$failures" -eq 0 ] && echo "package: all checks passed" || exit 1
