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

# `wait_for_end PID` waits as wait_for for the child PID to end, then sets end_status to its exit status.
process_ended() { ! kill -0 "$1" 2>/dev/null; }
wait_for_end() {
  wait_for process_ended "$1" || return 1
  end_status=0
  wait "$1" || end_status=$?
}
