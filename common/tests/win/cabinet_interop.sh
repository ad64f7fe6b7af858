#!/usr/bin/env bash
# Checks CCabinet against independent cabinet tools, natively, driving the Windows program
# through the Wine wrapper:
#   1. a cabinet built by gcab is extracted by CCabinet (bytes, folders, times);
#   2. a cabinet built by CCabinet passes cabextract's test, lists the expected names and
#      extracts natively to the same tree;
#   3. cabinets whose stored names leave the destination ("..\" or a drive) are refused with
#      nothing written.
# Usage: cabinet_interop.sh <wine-run> <CabTool.exe>
set -euo pipefail

# Cabinet times are local times, and CCabinet and cabextract treat them so, but gcab writes
# UTC: in UTC all three agree. Wine takes the zone from TZ as well.
export TZ=UTC

wine_run=$1
tool=$2
prefix=${HALL_WINEPREFIX:-$(cd "$(dirname "$wine_run")/.." && pwd)/build/wineprefix}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
check() {  # check <label> <command...>
  local label=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $label"
  fi
}

winpath() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }
cabtool() { "$wine_run" "$tool" "$1" "$(winpath "$2")" "$(winpath "$3")"; }

# Text, a binary file of several MSZIP blocks, nested folders, and one folder that CCabinet
# skips; every file gets the same even-second time, which DOS times hold exactly.
make_tree() {
  local root=$1
  mkdir -p "$root/sub/deeper" "$root/.svn"
  printf 'top level\r\n' >"$root/top.txt"
  perl -e 'srand(7); print map { chr(int(rand(256))) } 1 .. 150000' >"$root/sub/random.bin"
  seq 1 20000 >"$root/sub/deeper/numbers.txt"
  printf 'not packed\n' >"$root/.svn/entries"
  find "$root" -type f -exec touch -d '2014-12-31 23:59:58' {} +
}

# Same files, bytes and modification times in both trees (the skipped folder aside).
same_tree() {
  local a=$1 b=$2 f
  diff -r --exclude=.svn "$a" "$b" >/dev/null || return 1
  while IFS= read -r f; do
    [ "$(stat -c %Y "$a/$f")" = "$(stat -c %Y "$b/$f")" ] || { echo "time differs: $f"; return 1; }
  done < <(cd "$a" && find . -path ./.svn -prune -o -type f -print)
}

refuses() { ! cabtool "$@" 2>/dev/null; }
no_files_in() { [ ! -e "$1" ] || [ -z "$(find "$1" -type f)" ]; }

tree=$work/tree
make_tree "$tree"

# 1. gcab builds, CCabinet extracts.
(cd "$tree" && gcab -c -z "$work/gcab.cab" top.txt sub/random.bin sub/deeper/numbers.txt)
check "CCabinet extracts a gcab cabinet" cabtool x "$work/gcab.cab" "$work/out1/nested"
check "the gcab cabinet's tree comes back" same_tree "$tree" "$work/out1/nested"

# 2. CCabinet builds, cabextract checks and extracts.
check "CCabinet packs the tree" cabtool c "$tree" "$work/ours.cab"
quiet_test() { cabextract -q -t "$1" >/dev/null; }
check "cabextract accepts the cabinet" quiet_test "$work/ours.cab"
listing() { cabextract -l "$1" | awk -F' [|] ' 'NF == 3 && $1 ~ /[0-9]/ {print $3}' | sort; }
expected=$'sub/deeper/numbers.txt\nsub/random.bin\ntop.txt'
check "cabextract lists the relative names" test "$(listing "$work/ours.cab")" = "$expected"
check "cabextract extracts the cabinet" cabextract -q -d "$work/out2" "$work/ours.cab"
check "cabextract's tree is the original" same_tree "$tree" "$work/out2"

# 3. Stored names that escape: gcab keeps names tidy, so its cabinet is patched in place
# (the header has no checksum over names; both replacements keep the length).
mkdir -p "$work/evil/aa"
printf 'first\n' >"$work/evil/first.txt"
printf 'escaped\n' >"$work/evil/aa/zz_escape.txt"
(cd "$work/evil" && gcab -c "$work/evil.cab" first.txt aa/zz_escape.txt)
for replacement in '..' 'C:'; do
  bad=$work/bad_${replacement//[.:]/_}.cab
  perl -0777 -pe "s/aa\\\\zz_escape/${replacement}\\\\zz_escape/" "$work/evil.cab" >"$bad"
  check "the patched name \"$replacement\\zz_escape.txt\" is in the cabinet" \
    grep -qF "$replacement\\zz_escape.txt" "$bad"
  rm -rf "$work/out3"
  check "\"$replacement\\\" is refused" refuses x "$bad" "$work/out3"
  check "nothing was extracted for \"$replacement\\\"" no_files_in "$work/out3"
  check "nothing escaped for \"$replacement\\\"" \
    test ! -e "$work/zz_escape.txt" -a ! -e "$prefix/drive_c/zz_escape.txt"
done

echo "cabinet interop: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
