#!/bin/sh
# dosbox-door.sh: a DOS door in DOSBox, on the caller's own connection. It is
# the door command of door.sh's door run: hgears has written the DOS door's
# drop file and runs this in the door directory with the connection kept as
# descriptor 3 (and as standard input and output), ends DOSBox when the
# caller hangs up or the time is up, and logs the door out; for
# HELLODOS.BAT, door 5 of the board that hgears-mkboard makes:
#   DOOR_TYPE=RBBS DOOR_DIR='C:\DOORS\HELLODOS' DOOR_NUMBER=5 \
#   DOOR_COMMAND=/srv/bbs/bin/dosbox-door.sh door.sh
# DOSBox gets the connection as the DOS side's COM port, the same port as
# hgears's (DOOR_COM): DOSBox 0.74 on Linux takes an inherited socket with
# "serialN=nullmodem inhsocket:1" and "-socket 3". The DOS drives are mounted
# where the HGEARS_DRIVE_x variables put them, so DOS paths mean the same
# files to the DOS door and to hgears. DOSBox runs headless (SDL's dummy
# drivers) and ends when the door does.
#
# For a real board: install it beside door.sh, set DOS_COMMAND to the door's
# own start command (HELLODOS.BAT, a door of a few lines, shows the way), and
# give DOSBox a home of its own for its settings (DOSBOX_HOME), the board's
# user's to write. It runs as door.sh does, as the board's user.
set -u

# --- Settings ---------------------------------------------------------------
# The door's DOS directory and port: door.sh's DOOR_DIR and DOOR_COM.
: "${DOOR_DIR:=C:\\DOORS\\HELLODOS}"
: "${DOOR_COM:=2}"
# The DOS command that runs the door, in its directory.
: "${DOS_COMMAND:=HELLODOS.BAT COM$DOOR_COM}"
# DOSBox's home (its ~/.dosbox) and its log; dosbox on PATH.
: "${DOSBOX_HOME:=${BBS_DIR:-/srv/bbs}/dosbox}"
: "${DOSBOX_LOG:=$DOSBOX_HOME/dosbox.log}"
: "${DOSBOX:=dosbox}"
# ----------------------------------------------------------------------------

case $DOOR_DIR in
  [A-Za-z]:*) ;;
  *) echo "dosbox-door.sh: DOOR_DIR '$DOOR_DIR' is not a DOS path (C:\\...)" >&2; exit 1 ;;
esac
mkdir -p "$DOSBOX_HOME" || exit 1
conf=$(mktemp "$DOSBOX_HOME/door-XXXXXX.conf") || exit 1
trap 'rm -f "$conf"' EXIT
# Ended by hgears (the caller hung up, the time is up): DOSBox ends with the
# group, and the settings made for it go too.
trap 'rm -f "$conf"; exit 129' HUP
trap 'rm -f "$conf"; exit 143' TERM

{
  printf '[sdl]\noutput=surface\n'
  printf '[mixer]\nnosound=true\n'
  printf '[midi]\nmpu401=none\nmididevice=none\n'
  printf '[sblaster]\nsbtype=none\n[gus]\ngus=false\n'
  printf '[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n'
  printf '[joystick]\njoysticktype=none\n'
  printf '[serial]\n'
  for port in 1 2 3 4; do
    if [ "$port" = "$DOOR_COM" ]; then
      printf 'serial%s=nullmodem inhsocket:1\n' "$port"
    else
      printf 'serial%s=disabled\n' "$port"
    fi
  done
  printf '[autoexec]\n'
  # One mount for every drive that hgears maps.
  env | sed -n 's/^HGEARS_DRIVE_\([A-Za-z]\)=\(.*\)$/mount \1 "\2"/p'
  printf '%s\n' "${DOOR_DIR%%:*}:" "CD ${DOOR_DIR#?:}" "CALL $DOS_COMMAND" "EXIT"
} >"$conf"

HOME=$DOSBOX_HOME SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  "$DOSBOX" -conf "$conf" -socket 3 </dev/null >>"$DOSBOX_LOG" 2>&1
status=$?
[ "$status" -eq 0 ] || echo "dosbox-door.sh: $DOSBOX ended with exit code $status; see $DOSBOX_LOG" >&2
exit "$status"
