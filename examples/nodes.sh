#!/bin/sh
# nodes.sh: a board of several nodes on one machine, one listener per node.
#
# Each node has a host directory of its own, its GTPATH: the caller now
# online (GTUSER.BBS) and the door timer (hgeardor.tim) belong to a node, and
# so do its GT.CNF (CM, and LN: node n has LN n-1), its settings and the drop
# files (door.sh's DOOR_DIR is the node's directory, so two callers in one
# door never share a drop file). The nodes share what the board has once:
#   $SHARED/USER.CTL      the user base: every node's GT.CNF has the line
#                         "LR <SHARED>", and with the setup menu's network
#                         switch (K, on by default) hgears opens it there and
#                         locks it while it reads, one node at a time;
#   $SHARED/hgeardor.log  the door log: each node's hgeardor.log is a link to
#                         it (made here), so hgearlog ranks every node's doors;
#                         the nodes' lines never interleave.
# The layout of the defaults below, with drive C: in /srv/bbs/c:
#   /srv/bbs/c/GT/        SHARED: USER.CTL, GTDDIR.BBS, hgeardor.log, bulletins
#   /srv/bbs/c/GT/NODE1/  node 1: GT.CNF (LN 0), GTUSER.BBS, hgears.cnf, ...
#   /srv/bbs/c/GT/NODE2/  node 2: GT.CNF (LN 1), ...
#
# Across machines: mount the shared directory (or all of drive C:) from one
# file server on every machine, over NFSv4 or SMB3, whose byte-range locks
# reach the server and so carry the user base's lock between machines (see
# fstab-shared-bbs for the mount options that keep them). The door log is
# appended whole only within one machine, so there each machine links its
# nodes' logs to a log on its own disk and runs hgearlog for its nodes.
#
# For a real board: make the node directories, set the settings below (or in
# the environment) and run it from a service or at boot; door.sh's settings
# (DOOR_TYPE, DOOR_COMMAND, ...) are passed on. It stops every listener when
# it is stopped itself.
set -eu

# --- Settings ---------------------------------------------------------------
# The board, and its user, whom the nodes run as (see socat-listener.sh).
: "${BBS_DIR:=/srv/bbs}"
: "${BBS_USER:=bbs}"
: "${HGEARS_DRIVE_C:=$BBS_DIR/c}"
# The shared directory and the nodes' directories, NODE_DIRS/NODE<n>.
: "${SHARED:=$HGEARS_DRIVE_C/GT}"
: "${NODE_DIRS:=$SHARED}"
# The nodes, each as NUMBER:PORT, and the address they listen on.
: "${NODES:=1:2321 2:2322}"
: "${LISTEN_ADDRESS:=127.0.0.1}"
# Where each node's socat log and hgears log go (NODE<n>-socat.log, ...).
: "${LOG_DIR:=$BBS_DIR/log}"
# ----------------------------------------------------------------------------

# As the board's user from the start, so that the logs' directory and the
# door logs' links are that user's too.
if [ "$(id -u)" = 0 ] && [ "$BBS_USER" != root ]; then
  id "$BBS_USER" >/dev/null 2>&1 ||
    { echo "nodes.sh: there is no user $BBS_USER (BBS_USER); see the examples' README" >&2; exit 1; }
  exec setpriv --reuid="$BBS_USER" --regid="$(id -g "$BBS_USER")" --init-groups -- /bin/sh "$0" "$@"
fi
umask 007
here=$(dirname "$0")
mkdir -p "$LOG_DIR"
export BBS_DIR BBS_USER HGEARS_DRIVE_C LISTEN_ADDRESS

for node in $NODES; do
  number=${node%%:*}
  dir=$NODE_DIRS/NODE$number
  [ -f "$dir/GT.CNF" ] || [ -f "$dir/gt.cnf" ] || { echo "nodes.sh: node $number has no $dir/GT.CNF" >&2; exit 1; }
  if [ ! -e "$dir/hgeardor.log" ] && [ ! -L "$dir/hgeardor.log" ]; then
    ln -s "$SHARED/hgeardor.log" "$dir/hgeardor.log"
  elif [ ! -L "$dir/hgeardor.log" ]; then
    # Never thrown away: the sysop adds it to the shared log first.
    echo "nodes.sh: $dir/hgeardor.log is a door log of its own; append it to $SHARED/hgeardor.log," \
      "remove it, and start again" >&2
    exit 1
  fi
done

pids=
trap 'kill $pids 2>/dev/null; wait' EXIT INT TERM
for node in $NODES; do
  number=${node%%:*}
  GTPATH=$NODE_DIRS/NODE$number DOOR_DIR=$NODE_DIRS/NODE$number LISTEN_PORT=${node#*:} \
    LISTEN_LOG=$LOG_DIR/NODE$number-socat.log HGEARS_LOG=$LOG_DIR/NODE$number-hgears.log \
    "$here/socat-listener.sh" &
  pids="$pids $!"
done
wait
