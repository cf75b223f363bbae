#!/bin/sh
# socat-listener.sh: the front end of one node. socat takes each caller's
# TCP connection and starts door.sh with it as standard input and output;
# door.sh hands it to hgears as fd:3, whose door run gives it to the door.
# When the caller hangs up, socat closes the connection and stops door.sh;
# hgears ends the door and logs it out. A node serves one
# caller at a time (max-children=1): a second caller waits until it is free.
# It runs as the board's user (BBS_USER, bbs): started as root, it becomes
# that user before it listens, so socat, door.sh and every door run as that
# user, and what they write in the board is that user's, group-writable for
# the board's group.
#
# For a real board: change the settings below (or set them in the
# environment), then run it from a service or at boot, one per node
# (nodes.sh starts one for each node of a multi-node board). GTPATH,
# HGEARS_DRIVE_C and door.sh's other settings are passed on to door.sh.
set -eu

# --- Settings ---------------------------------------------------------------
# The board's user, and the address and TCP port callers connect to
# (0.0.0.0 for every address; a port below 1024 is not the user's to take).
: "${BBS_USER:=bbs}"
: "${LISTEN_ADDRESS:=127.0.0.1}"
: "${LISTEN_PORT:=2323}"
# The door script that each connection runs.
: "${DOOR_SCRIPT:=$(dirname "$0")/door.sh}"
# socat's log of connections (empty: standard error).
: "${LISTEN_LOG:=}"
# ----------------------------------------------------------------------------

if [ "$(id -u)" = 0 ] && [ "$BBS_USER" != root ]; then
  id "$BBS_USER" >/dev/null 2>&1 ||
    { echo "socat-listener.sh: there is no user $BBS_USER (BBS_USER); see the examples' README" >&2; exit 1; }
  exec setpriv --reuid="$BBS_USER" --regid="$(id -g "$BBS_USER")" --init-groups -- /bin/sh "$0" "$@"
fi
umask 007
[ -x "$DOOR_SCRIPT" ] || { echo "socat-listener.sh: $DOOR_SCRIPT is not an executable door script" >&2; exit 1; }
command -v socat >/dev/null || { echo "socat-listener.sh: socat is not installed" >&2; exit 1; }
# reuseaddr: the port can be taken again at once after a restart, while
# connections of the last run are still closing.
exec socat -d -d ${LISTEN_LOG:+-lf "$LISTEN_LOG"} \
  "TCP-LISTEN:$LISTEN_PORT,bind=$LISTEN_ADDRESS,reuseaddr,fork,max-children=1" \
  "EXEC:$DOOR_SCRIPT"
