@ECHO OFF
REM HELLODOS.BAT: a DOS door of a few lines. It sends the caller, on the
REM port its parameter names (COM1 to COM4), the DORINFO1.DEF that hgears
REM wrote into this directory for door type RBBS (node 1: the board, the
REM caller's name and city, the minutes left), then reads the port until
REM the caller has been quiet for a second, so that its last bytes leave
REM before the door ends. A real door reads its drop file itself: start it
REM here instead. Never send a caller a drop file as it is: DOOR.SYS,
REM CALLINFO.BBS, EXITINFO.BBS and others hold the password.
IF "%1"=="" GOTO USAGE
TYPE DORINFO1.DEF > %1
TYPE %1 > NUL
GOTO END
:USAGE
ECHO Usage: HELLODOS COMn
:END
