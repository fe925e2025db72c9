#!/usr/bin/env bash
# ./dev as a newcomer meets it: its help, and check-format in a copy of the sources without git
# (a source archive), where the file list cannot come from git.
# Usage: DevScriptTest.sh <source folder>
set -uo pipefail
source_dir=$1
failed=0

fail() {
  echo "FAILED: $*"
  failed=1
}

# A copy of what ./dev check-format needs, outside any git checkout, with the given C++ file.
sources_without_git() {  # <folder> <file name> <content>
  mkdir -p "$1/scripts"
  cp "$source_dir/dev" "$source_dir/.clang-format" "$1/"
  cp "$source_dir/scripts/install-deps.sh" "$1/scripts/"
  if [ -n "$2" ]; then printf '%s' "$3" >"$1/$2"; fi
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# name | C++ file | its content | expected exit status of ./dev check-format
while IFS='|' read -r name file content expected; do
  copy="$scratch/$name"
  sources_without_git "$copy" "$file" "$(printf '%b' "$content")"
  (cd "$copy" && ./dev check-format) </dev/null >"$copy.out" 2>&1
  status=$?
  if [ "$expected" = 0 ] && [ $status -ne 0 ]; then fail "check-format, $name: exit $status, expected 0"; fi
  if [ "$expected" != 0 ] && [ $status -eq 0 ]; then fail "check-format, $name: exit 0, expected failure"; fi
  if grep -q "fatal: not a git repository" "$copy.out"; then fail "check-format, $name: asked git"; fi
done <<'CASES'
misformatted|Misformatted.cpp|int   f( ){return 1;}\n|1
formatted|Formatted.cpp|int f() { return 1; }\n|0
no C++ file|||1
CASES

help=$("$source_dir/dev" 2>&1)
status=$?
[ $status -eq 2 ] || fail "./dev alone: exit $status, expected 2"
grep -q "check-format" <<<"$help" || fail "./dev alone: no list of commands"
grep -q "ZV_JOBS" <<<"$help" || fail "./dev alone: the jobs setting is not named"
if grep -q "set -" <<<"$help"; then fail "./dev alone: shell code in the help"; fi

ZV_JOBS=none "$source_dir/dev" check-format >/dev/null 2>&1 && fail "ZV_JOBS=none accepted"

exit $failed
