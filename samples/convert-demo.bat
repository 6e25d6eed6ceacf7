@echo off
rem Converts the sample picture demo.bmp into the console's graphics data in the folder demo\:
rem its tiles (PSGaiden), the tilemap that rebuilds the picture from them (STM) and its palette,
rem prints the palette as assembler text, and draws the result back into demo\render.png.
rem For your own pictures, change the names; the programs must be in this folder or on PATH.
setlocal
cd /d "%~dp0"
if not exist demo mkdir demo
kestrow.exe demo.bmp -savetiles demo\tiles.psgcompr psgaiden -savetilemap demo\tilemap.stmcompr stm -savepalette demo\palette.bin -palettetext sms
if errorlevel 1 exit /b 1
kestrow-inspect.exe render --tiles demo\tiles.psgcompr --tilemap demo\tilemap.stmcompr --palette demo\palette.bin -o demo\render.png
if errorlevel 1 exit /b 1
