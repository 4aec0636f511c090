#!/usr/bin/env bash
# Formats every C++ file of the tree with the project's .clang-format. With --check it changes nothing
# and fails, naming each file that differs. One version of clang-format, since versions format differently.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
command -v clang-format-14 >/dev/null || { echo "clang-format-14 is missing (scripts/deps.sh installs it)" >&2; exit 1; }
if [ "${1:-}" = "--check" ]; then
  # Each file that differs gets "FILE:LINE:COLUMN: error: code should be clang-formatted".
  mapfile -t differing < <(git ls-files -z '*.cpp' '*.h' |
    xargs -0 -P "$(nproc)" -n 20 clang-format-14 --dry-run -Werror 2>&1 |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
  if [ ${#differing[@]} -ne 0 ]; then
    echo "These files differ from the project's format (scripts/format.sh formats them):" >&2
    printf '  %s\n' "${differing[@]}" >&2
    exit 1
  fi
else
  git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 20 clang-format-14 -i
fi
