#!/usr/bin/python3
"""hello-door.py: a small Linux door, a starting point for one of your own.

It reads the drop file that hgears wrote into the current directory:
DOOR32.SYS (door type DOOR32), else the GAP layout of DOOR.SYS (door type
GAP), in capitals or, with HGEARS_NAMES=lower, in lower case. It greets the
caller by name with the minutes left, waits for Enter (HELLO_DOOR_WAIT
seconds at most, 60 by default) and says goodbye.

It talks to the caller where the drop file says: on a DOOR32.SYS of comm
type 2, on the socket whose descriptor is its comm handle (door.sh passes
the connection on as descriptor 3); otherwise on standard input and output,
which door.sh makes the caller's connection too. Texts go out in code page
437 with CR LF line ends, as callers' terminals expect.
"""

import os
import select
import sys

DROP_FILES = ("DOOR32.SYS", "door32.sys", "DOOR.SYS", "door.sys")


def read_drop_file():
    for name in DROP_FILES:
        if os.path.isfile(name):
            with open(name, "rb") as f:
                return name.upper(), f.read().decode("cp437").split("\r\n")
    sys.exit("hello-door.py: no DOOR32.SYS or DOOR.SYS in " + os.getcwd())


def line(lines, number):
    """Line `number` (counted from 1) of the drop file, empty when missing."""
    return lines[number - 1] if len(lines) >= number else ""


def main():
    name, lines = read_drop_file()
    if name == "DOOR32.SYS":
        comm_type, handle = line(lines, 1), line(lines, 2)
        caller, minutes, ansi = line(lines, 6), line(lines, 9), line(lines, 10) == "1"
        reading, writing = (int(handle), int(handle)) if comm_type == "2" else (0, 1)
    else:  # the GAP layout
        caller, minutes, ansi = line(lines, 10), line(lines, 19), line(lines, 20) == "GR"
        reading, writing = 0, 1

    def send(text):
        os.write(writing, text.encode("cp437", "replace"))

    bright, plain = ("\x1b[1;33m", "\x1b[0m") if ansi else ("", "")
    send("\r\nHello, " + bright + caller + plain + "! You have " + minutes +
         " minutes left.\r\nPress Enter to go back to the board. ")
    wait = float(os.environ.get("HELLO_DOOR_WAIT", "60"))
    while select.select([reading], [], [], wait)[0]:
        typed = os.read(reading, 256)
        if not typed or b"\r" in typed or b"\n" in typed:
            break
    send("\r\nGoodbye!\r\n")


if __name__ == "__main__":
    main()
