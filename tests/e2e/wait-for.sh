# Sourced: `wait_for COMMAND...` runs COMMAND every 0.1 s until it succeeds, for up to
# $wait_for_seconds seconds (15 unless set).
wait_for() {
  local tries=$((${wait_for_seconds:-15} * 10))
  for _ in $(seq "$tries"); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
