# Sourced by the project's commands. `step "what"` says what comes next, so a person at a fresh
# machine is never left at a silent prompt; a command that fails then ends the script saying in
# which step it failed and with what status, below the failing tool's own messages.
kelm_step=""
step()
{
  kelm_step="$*"
  echo "kelm: $*" >&2
}
kelm_step_failed()
{
  local status=$?
  echo "kelm: failed while ${kelm_step:-starting} (exit status $status)" >&2
  exit "$status"
}
set -E
trap kelm_step_failed ERR
