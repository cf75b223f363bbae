#!/bin/sh
# door.sh: one caller in one door, behind a front end that hands it the
# caller's connection: socat-listener.sh (socat's EXEC: the connection is
# standard input and output) or hatchgear-door@.service (systemd with
# Accept=yes: the connection is descriptor 3). The steps are those of a GT
# Power door batch file: hgears writes the drop file and sends the caller the
# banner, the door runs on the same connection, hgears /OUT:n logs it out.
#
# For a real board, install it and its door where the front end looks:
#   install -m 755 door.sh hello-door.py /srv/bbs/bin/
# then change the settings below, or set them in the front end's environment
# (socat-listener.sh and nodes.sh pass theirs on; the service has
# Environment= lines). hgears must be on PATH.
set -u

# --- Settings ---------------------------------------------------------------
# The board: DOS drive C: is HGEARS_DRIVE_C; GTPATH is this node's host
# directory (GT.CNF, GTUSER.BBS, hgears.cnf, the door timer).
: "${BBS_DIR:=/srv/bbs}"
: "${HGEARS_DRIVE_C:=$BBS_DIR/c}"
: "${GTPATH:=$HGEARS_DRIVE_C/GT}"
# The COM port that GT.CNF's CM line names: the connection goes behind it.
: "${DOOR_COM:=1}"
# The door: its type for hgears (DOOR32, GAP, WC, ...: see hgears(1)), its
# directory (the drop file goes there; a door in a host directory is started
# there), its line in GTDDIR.BBS (the number hgearlog counts it under) and
# the command that runs it (words split at blanks).
: "${DOOR_TYPE:=DOOR32}"
: "${DOOR_DIR:=$HGEARS_DRIVE_C/DOORS/HELLO}"
: "${DOOR_NUMBER:=1}"
: "${DOOR_COMMAND:=$(dirname "$0")/hello-door.py}"
# Where hgears's console lines and this script's complaints go, never to the
# caller.
: "${HGEARS_LOG:=$BBS_DIR/log/hgears.log}"
# ----------------------------------------------------------------------------

mkdir -p "$(dirname "$HGEARS_LOG")"
log() { printf '%s door.sh: %s\n' "$(date '+%Y-%m-%d %H:%M:%S')" "$*" >>"$HGEARS_LOG"; }

# The connection as descriptor 3 for hgears, and as standard input and
# output for the door.
if [ "${LISTEN_FDS:-0}" = 1 ] && [ "${LISTEN_PID:-}" = "$$" ]; then
  exec <&3 >&3
else
  exec 3<&0
fi
unset LISTEN_FDS LISTEN_PID LISTEN_FDNAMES

case $DOOR_COM in
  1 | 2 | 3 | 4) ;;
  *) log "DOOR_COM is '$DOOR_COM'; it must be the port of GT.CNF's CM line, 1 to 4"; exit 1 ;;
esac
export BBS_DIR HGEARS_DRIVE_C GTPATH DOOR_COM DOOR_DIR "HGEARS_COM$DOOR_COM=fd:3"

hgears "$DOOR_TYPE" "$DOOR_DIR" </dev/null >>"$HGEARS_LOG" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  log "hgears $DOOR_TYPE $DOOR_DIR ended with exit code $status (see the lines above); no door started"
  printf '\r\nThis door cannot be started just now; the sysop has been told.\r\n'
  exit "$status"
fi

# shellcheck disable=SC2086 # the command's words are split on purpose
(case $DOOR_DIR in /*) cd "$DOOR_DIR" || exit ;; esac && exec $DOOR_COMMAND)
door_status=$?
[ "$door_status" -eq 0 ] || log "the door ($DOOR_COMMAND) ended with exit code $door_status"

# The logout runs whatever the door did, so that its minutes are counted and
# the door timer is not left behind.
hgears "/OUT:$DOOR_NUMBER" </dev/null >>"$HGEARS_LOG" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  log "hgears /OUT:$DOOR_NUMBER ended with exit code $status (see the lines above)"
  exit "$status"
fi
exit "$door_status"
