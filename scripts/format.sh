#!/usr/bin/env bash
# Formats every C++ file of the tree with the project's .clang-format. With --check it changes nothing
# and fails, naming each file that differs. One version of clang-format, since versions format differently.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if [ "${1:-}" = "--check" ]; then
  mapfile -t differing < <(git ls-files -z '*.cpp' '*.h' |
    xargs -0 -P "$(nproc)" -I{} sh -c 'clang-format-14 --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' _ {} |
    sort)
  if [ ${#differing[@]} -ne 0 ]; then
    echo "These files differ from the project's format (scripts/format.sh formats them):" >&2
    printf '  %s\n' "${differing[@]}" >&2
    exit 1
  fi
else
  git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 20 clang-format-14 -i
fi
