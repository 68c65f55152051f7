#!/usr/bin/env python3
"""Times the start of quillmere.exe from outside, on the X display in $DISPLAY.
Starts the program (the command after --), waits for the setup dialog, presses
OK (the desktop's size, fullscreen), then notes when the first frame is
presented (the first return from SwapBuffers, which Wine's relay trace reports
on the program's standard error as it happens: run it with
WINEDEBUG=+relay and RelayInclude set to gdi32.SwapBuffers), and, by grabbing
the screen over and over, when the loading screen shows and when lit cubes
first show. Under Wine the loading screen can be lost (drawn before the X
window is mapped): then that is said. Prints key=value lines, times in
milliseconds.
    startup_timer.py -- COMMAND...
"""
import struct
import subprocess
import sys
import threading
import time

LOADING = (44, 48, 69)


def grab():
    """The root window as (width, height, pixel(x, y) -> (r, g, b))."""
    for _ in range(20):
        grabbed = subprocess.run(["xwd", "-root", "-silent"], capture_output=True)
        if grabbed.returncode == 0:
            break
        time.sleep(0.01)  # the grab fails while the display mode changes
    else:
        sys.exit("startup_timer: xwd cannot grab the screen")
    data = grabbed.stdout
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32):
        sys.exit(f"startup_timer: {bits_per_pixel} bits per pixel are not handled")
    offset = header_size + ncolors * 12
    step = bits_per_pixel // 8

    def pixel(x, y):
        p = offset + y * bytes_per_line + x * step
        if step == 3:
            b0, b1, b2 = data[p:p + 3]
            return (b2, b1, b0) if byte_order == 0 else (b0, b1, b2)
        b0, b1, b2, b3 = data[p:p + 4]
        return (b2, b1, b0) if byte_order == 0 else (b1, b2, b3)

    return width, height, pixel


def window_id(name):
    out = subprocess.run(["xdotool", "search", "--name", f"^{name}$"], capture_output=True, text=True).stdout
    return out.split()[0] if out.split() else None


def main():
    command = sys.argv[sys.argv.index("--") + 1:]
    start = time.monotonic()
    program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    first_swap = []  # the moment the first "Ret  gdi32.SwapBuffers" line arrived

    def watch_trace():
        for line in program.stderr:
            if not first_swap and b"Ret  gdi32.SwapBuffers" in line:
                first_swap.append(time.monotonic())
        # Reading on to the end keeps the pipe from filling up and stalling the program.

    watcher = threading.Thread(target=watch_trace, daemon=True)
    watcher.start()
    ms = lambda t: round((t - start) * 1000)
    dialog = None
    while dialog is None:
        if program.poll() is not None or time.monotonic() - start > 60:
            sys.exit("startup_timer: no setup dialog within 60 s")
        dialog = window_id("Display Setup")
        time.sleep(0.02)
    dialog_at = time.monotonic()
    ok_at = None
    for _ in range(5):
        time.sleep(0.3)  # let it take the focus
        subprocess.run(["xdotool", "windowactivate", "--sync", dialog], capture_output=True)
        ok_at = time.monotonic()
        subprocess.run(["xdotool", "key", "Return"], check=True)
        time.sleep(0.2)
        if window_id("Display Setup") is None:
            break  # the key reached the dialog
    else:
        sys.exit("startup_timer: the dialog does not take the Return key")

    loading_at = cubes_at = None
    grabs = 0
    corners = []  # the corner's colours in the order seen, for a run that misses a step
    deadline = ok_at + 30
    while cubes_at is None and time.monotonic() < deadline:
        width, height, pixel = grab()
        now = time.monotonic()
        # The loading screen's background sits in the corners; the bar's row is left alone.
        corner = pixel(4, 4)
        grabs += 1
        if not corners or corners[-1] != corner:
            corners.append(corner)
        if loading_at is None and corner == LOADING:
            loading_at = now
        # Cubes are looked for once the first frame is out.
        if first_swap and corner == (0, 0, 0):
            lit = sum(1 for x in range(0, width, 8) for y in range(0, height, 8) if max(pixel(x, y)) > 64)
            if lit > 20:
                cubes_at = now
    # End the run as a viewer would; force it only if that does not work.
    window = window_id("Quillmere")
    if window:
        subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True)
    subprocess.run(["xdotool", "key", "Escape"], capture_output=True)
    try:
        program.wait(timeout=10)
    except subprocess.TimeoutExpired:
        program.terminate()
        program.wait()
    print(f"dialog_ms={ms(dialog_at)}")
    if cubes_at is None:
        print(f"grabs={grabs}")
        print(f"corner_colours={corners[:8]}")
    frame_at = first_swap[0] if first_swap else None
    print(f"ok_to_loading_screen_ms={round((loading_at - ok_at) * 1000) if loading_at else 'not seen'}")
    print(f"ok_to_first_frame_ms={round((frame_at - ok_at) * 1000) if frame_at else 'missed (no relay trace?)'}")
    print(f"ok_to_cubes_ms={round((cubes_at - ok_at) * 1000) if cubes_at else 'missed'}")
    print(f"start_to_first_frame_without_dialog_ms="
          f"{round((dialog_at - start + frame_at - ok_at) * 1000) if frame_at else 'missed'}")
    print(f"start_to_cubes_without_dialog_ms="
          f"{round((dialog_at - start + cubes_at - ok_at) * 1000) if cubes_at else 'missed'}")


if __name__ == "__main__":
    main()
