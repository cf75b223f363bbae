#!/bin/sh
# hatchgear-node-socat.sh: the board's telnet port through socat in place
# of systemd: socat takes each caller's connection and runs hgears-node on
# it as standard input and output (the caller's address in SOCAT_PEERADDR).
# hgears-node gives the caller the lowest free node of its settings, so
# one listener serves every node. It runs as the board's user (BBS_USER,
# bbs): started as root, it becomes that user before it listens.
#
# For a real board: change the settings below (or set them in the
# environment), then run it from a service or at boot. The line itself:
#   socat TCP-LISTEN:2323,reuseaddr,fork EXEC:'hgears-node --settings /etc/hatchgear/node.toml'
set -eu

# --- Settings ---------------------------------------------------------------
: "${BBS_USER:=bbs}"
: "${LISTEN_ADDRESS:=0.0.0.0}"
: "${LISTEN_PORT:=2323}"
# hgears-node's settings, and --telnet or --rlogin.
: "${NODE_SETTINGS:=/etc/hatchgear/node.toml}"
: "${NODE_PROTOCOL:=--telnet}"
# socat's log of connections (empty: standard error).
: "${LISTEN_LOG:=}"
# ----------------------------------------------------------------------------

if [ "$(id -u)" = 0 ] && [ "$BBS_USER" != root ]; then
  id "$BBS_USER" >/dev/null 2>&1 ||
    { echo "hatchgear-node-socat.sh: there is no user $BBS_USER (BBS_USER); see the examples' README" >&2; exit 1; }
  exec setpriv --reuid="$BBS_USER" --regid="$(id -g "$BBS_USER")" --init-groups -- /bin/sh "$0" "$@"
fi
umask 007
command -v socat >/dev/null || { echo "hatchgear-node-socat.sh: socat is not installed" >&2; exit 1; }
node=$(command -v hgears-node) || { echo "hatchgear-node-socat.sh: hgears-node is not on PATH" >&2; exit 1; }
case "$NODE_SETTINGS$NODE_PROTOCOL" in
  *[!A-Za-z0-9/._-]*) echo "hatchgear-node-socat.sh: NODE_SETTINGS is a path of letters, digits and / . _ -" >&2; exit 1 ;;
esac
exec socat -d -d ${LISTEN_LOG:+-lf "$LISTEN_LOG"} \
  "TCP-LISTEN:$LISTEN_PORT,bind=$LISTEN_ADDRESS,reuseaddr,fork" \
  "EXEC:$node $NODE_PROTOCOL --settings $NODE_SETTINGS"
