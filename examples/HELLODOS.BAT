@ECHO OFF
REM HELLODOS.BAT: a DOS door of a few lines. It sends the caller, on the
REM port its parameter names (COM1 to COM4), the lines of the DOOR.SYS that
REM hgears wrote into this directory, then reads the port until the caller
REM has been quiet for a second, so that its last bytes leave before the
REM door ends. A real door reads DOOR.SYS itself: start it here instead.
IF "%1"=="" GOTO USAGE
TYPE DOOR.SYS > %1
TYPE %1 > NUL
GOTO END
:USAGE
ECHO Usage: HELLODOS COMn
:END
