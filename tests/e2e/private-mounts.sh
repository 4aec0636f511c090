# Sourced first by the scripts that mount over the machine's own files: runs the script again in a mount
# namespace of its own, as root, else in a user namespace where the user is root; where neither can be
# made the script is skipped (77).
if [ -z "${TW_PRIVATE_MOUNTS:-}" ]; then
  for unshare in "unshare -m" "unshare -rm"; do
    if $unshare true 2> /dev/null; then TW_PRIVATE_MOUNTS=1 exec $unshare "$0" "$@"; fi
  done
  echo "skipped: no private mount namespace here"
  exit 77
fi
