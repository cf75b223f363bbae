#!/bin/sh
# door.sh: one caller in one door, behind a front end that hands it the
# caller's connection: socat-listener.sh (socat's EXEC: the connection is
# standard input and output) or hatchgear-door@.service (systemd with
# Accept=yes: the connection is descriptor 3). One hgears command line runs
# the door as a GT Power door batch file would, and more: it writes the drop
# file and sends the caller the banner, runs the door on the same
# connection, ends it on a hang-up or when the caller's time is up, and logs
# it out. What is left here is what hgears cannot know: the board's user,
# where the connection is, and the caller's line when no door starts.
# It runs as the board's user: started as root, it becomes that user first,
# so that every file it and the door write in the board is the board's.
#
# For a real board, install it and its door where the front end looks:
#   install -m 755 -D -t /srv/bbs/bin door.sh hello-door.py
# then change the settings below, or set them in the front end's environment
# (socat-listener.sh and nodes.sh pass theirs on; the service has
# Environment= lines). hgears must be on PATH. The defaults fit the board
# that `hgears-mkboard /srv/bbs/c` makes.
set -u

# --- Settings ---------------------------------------------------------------
# The board: DOS drive C: is HGEARS_DRIVE_C; GTPATH is this node's host
# directory (GT.CNF, GTUSER.BBS, hgears.cnf, the door timer); the board's
# user (and group) owns its files and runs its doors.
: "${BBS_DIR:=/srv/bbs}"
: "${HGEARS_DRIVE_C:=$BBS_DIR/c}"
: "${GTPATH:=$HGEARS_DRIVE_C/GT}"
: "${BBS_USER:=bbs}"
# The COM port that GT.CNF's CM line names: the connection goes behind it.
: "${DOOR_COM:=2}"
# The door: its type for hgears (DOOR32, GAP, WC, ...: see hgears(1)), its
# directory (the drop file goes there, and the door runs there), its line in
# GTDDIR.BBS (the number hgearlog counts it under) and the command that runs
# it (words split at blanks, never a shell; {dropfile}, {node}, {dir} and
# {fd} are replaced by hgears, see hgears(1)).
: "${DOOR_TYPE:=DOOR32}"
: "${DOOR_DIR:=$HGEARS_DRIVE_C/DOORS/HELLO}"
: "${DOOR_NUMBER:=4}"
: "${DOOR_COMMAND:=$(dirname "$0")/hello-door.py}"
# Where hgears's console lines and this script's complaints go, never to the
# caller.
: "${HGEARS_LOG:=$BBS_DIR/log/hgears.log}"
# ----------------------------------------------------------------------------

# setpriv replaces this shell, so the process, its descriptors and a socket
# unit's LISTEN_PID stay as they were. (Said on standard error: a log made
# now would be root's.)
if [ "$(id -u)" = 0 ] && [ "$BBS_USER" != root ]; then
  id "$BBS_USER" >/dev/null 2>&1 ||
    { echo "door.sh: there is no user $BBS_USER (BBS_USER) to run the door as; see the examples' README" >&2; exit 1; }
  exec setpriv --reuid="$BBS_USER" --regid="$(id -g "$BBS_USER")" --init-groups -- /bin/sh "$0" "$@"
fi

mkdir -p "$(dirname "$HGEARS_LOG")"
log() { printf '%s door.sh: %s\n' "$(date '+%Y-%m-%d %H:%M:%S')" "$*" >>"$HGEARS_LOG"; }

# The connection as descriptor 3 for hgears (which gives it to the door as
# standard input and output too), and as this script's standard input and
# output for its one line to the caller when no door starts. A socket unit hands it over as descriptor 3 with
# LISTEN_FDS=1; LISTEN_PID names the process systemd started, which is
# another one when a wrapper stands between (runuser, sudo, timeout), so
# descriptor 3 itself being a socket is what tells. socat's EXEC gives it as
# standard input, a socket or a pipe.
connection() { [ -S "/proc/self/fd/$1" ] || [ -p "/proc/self/fd/$1" ]; }
if [ "${LISTEN_FDS:-0}" = 1 ] && [ -S /proc/self/fd/3 ]; then
  exec <&3 >&3
elif connection 0; then
  exec 3<&0
else
  log "no caller's connection: descriptor 3 is $(readlink /proc/self/fd/3 2>/dev/null || echo closed)" \
    "(LISTEN_FDS=${LISTEN_FDS:-unset}) and standard input is $(readlink /proc/self/fd/0 2>/dev/null || echo closed);" \
    "a front end hands it over as standard input or, with LISTEN_FDS=1, as descriptor 3"
  exit 1
fi
unset LISTEN_FDS LISTEN_PID LISTEN_FDNAMES

case $DOOR_COM in
  1 | 2 | 3 | 4) ;;
  *) log "DOOR_COM is '$DOOR_COM'; it must be the port of GT.CNF's CM line, 1 to 4"; exit 1 ;;
esac
export BBS_DIR HGEARS_DRIVE_C GTPATH DOOR_COM DOOR_DIR "HGEARS_COM$DOOR_COM=fd:3"

# hgears runs the whole door: it writes the drop file and sends the caller
# the banner, runs the door on the connection (in the door directory, in a
# process group of its own), ends it when the caller hangs up or the
# caller's minutes are used up, and always logs it out as door DOOR_NUMBER
# (see "RUNNING A DOOR" in hgears(1)). Its lines, and the door's standard
# error, go straight to the log, so that none is lost if this script is
# stopped; what they say of the banner is read back from there. A stop of
# this script (socat or systemd ending the session) is passed on to hgears,
# which ends the door and still logs it out.
: >>"$HGEARS_LOG"
logged=$(wc -c <"$HGEARS_LOG")
# shellcheck disable=SC2086 # the command's words are split on purpose
hgears "$DOOR_TYPE" "$DOOR_DIR" --door "$DOOR_NUMBER" -- $DOOR_COMMAND </dev/null >>"$HGEARS_LOG" 2>&1 &
runner=$!
trap 'kill -TERM "$runner" 2>/dev/null' TERM HUP INT
while :; do
  wait "$runner"
  status=$?
  kill -0 "$runner" 2>/dev/null || break
done
trap - TERM HUP INT

said=$(tail -c "+$((logged + 1))" "$HGEARS_LOG")
# hgears goes on to the door when the banner could not go out; the sysop
# hears of it here, in a line of its own.
unsent=$(printf '%s\n' "$said" | sed -n -e 's/^ *//' \
  -e '/^Unable to open COM/p' -e '/^COM[1-4]: .* did not reach the line/p' \
  -e '/^COM[1-4] line .* cannot be opened/p' -e '/^GT.CNF chose COM/p' | paste -s -d ' ' -)
case $unsent in
  '') ;;
  *'Unable to open'* | *'GT.CNF chose'*)
    log "the caller got no banner: $unsent The connection is behind COM$DOOR_COM (DOOR_COM);" \
      "it must be the port of GT.CNF's CM line" ;;
  *) log "the caller did not get all of the banner: $unsent" ;;
esac
# A door that did not start: the caller hears so in one line, the sysop
# has hgears's reason above.
case $said in
  *'hgears: the door start ended with exit code'* | *': the door is not started'* | *"hgears: the door's program"*)
    log "no door started (exit code $status; see hgears's lines above)"
    printf '\r\nThis door cannot be started just now; the sysop has been told.\r\n'
    # socat may end the connection as soon as this script has ended, before
    # it has passed the line on.
    sleep 1
    ;;
esac
exit "$status"
