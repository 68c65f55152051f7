#!/usr/bin/env python3
"""Compares sound recorded in real time (raw 44,100 Hz 16-bit stereo, with
silence before and after the program played) against a render of the same
song (raw, the song's first frame first).

The recording's first sound (after --settle seconds of it, for a driver that
mangles the start of a stream) is found in the render; from there the two are
walked side by side up to the recording's last sound. Where they part, the
walk notes a break: the silence the card played (a buffer came late) and how
far the render's place moved (frames the driver dropped or played twice), and
picks the render up again within a few seconds. Prints key=value lines: the
sound's length, the seconds compared, the breaks (count, silence and frames
skipped, the first one's place in the render) and, for each --mark SECONDS,
whether the render's frame at that time was played inside one unbroken stretch
(1 fails the run when not).

Exit code 0 when there is no break (or, with --tolerate, when every break is
shorter than 0.1 s and all of them together cost less than 1 % of the sound);
1 otherwise; 2 when the recording cannot be placed in the render at all.
    sound_match.py RECORDING.raw RENDER.raw [--settle S] [--mark S]... [--tolerate]
"""
import argparse
import sys

FRAME = 4            # bytes: two 16-bit channels
RATE = 44100         # frames a second
KEY = 256 * FRAME    # bytes of the recording looked for in the render
ZERO = b"\0" * FRAME


def first_sound(data, start=0):
    for i in range(start, len(data) - FRAME + 1, FRAME):
        if data[i:i + FRAME] != ZERO:
            return i
    return None


def last_sound(data):
    for i in range(len(data) - FRAME, -1, -FRAME):
        if data[i:i + FRAME] != ZERO:
            return i
    return None


def common_length(a, i, b, j, limit):
    """Bytes, a whole number of frames, from a[i] and b[j] on that are equal (at most limit)."""
    n = 0
    block = 1 << 16
    while n < limit:
        step = min(block, limit - n)
        x, y = a[i + n:i + n + step], b[j + n:j + n + step]
        if x == y and len(x) == step:
            n += step
            continue
        k = 0
        while k < min(len(x), len(y)) and x[k] == y[k]:
            k += 1
        n += k
        break
    return n - n % FRAME


def find_frame(data, key, start, stop):
    at = data.find(key, max(0, start), stop)
    while at >= 0 and at % FRAME:
        at = data.find(key, at + 1, stop)
    return at


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("recording")
    parser.add_argument("render")
    parser.add_argument("--settle", type=float, default=0)
    parser.add_argument("--mark", type=float, action="append", default=[])
    parser.add_argument("--tolerate", action="store_true")
    args = parser.parse_args()
    recording = open(args.recording, "rb").read()
    render = open(args.render, "rb").read()
    recording = recording[:len(recording) - len(recording) % FRAME]
    first = first_sound(recording)
    if first is None:
        print("sound_seconds=0")
        sys.exit("sound_match: the recording is silent")
    end = last_sound(recording) + FRAME
    print(f"sound_seconds={(end - first) / FRAME / RATE:.3f}")
    begin = first_sound(recording, first + round(args.settle * RATE) * FRAME)
    if begin is None:
        sys.exit(f"sound_match: no sound after the first {args.settle} s")
    j = find_frame(render, recording[begin:begin + KEY], 0, len(render))
    if j < 0:
        sys.stderr.write("sound_match: the recording's sound is nowhere in the render\n")
        sys.exit(2)
    print(f"render_start_s={j / FRAME / RATE:.3f}")

    i = begin
    stretches = []   # (render byte, bytes) played unbroken
    breaks = []      # (render byte, silent frames, render frames jumped)
    while i < end:
        n = common_length(recording, i, render, j, min(end - i, len(render) - j))
        stretches.append((j, n))
        i += n
        j += n
        if i >= end:
            break
        if j >= len(render):
            sys.stderr.write("sound_match: the recording goes on past the render\n")
            sys.exit(2)
        silent = i
        while silent < end and recording[silent:silent + FRAME] == ZERO:
            silent += FRAME
        if silent >= end:
            break
        window = 3 * RATE * FRAME
        at = find_frame(render, recording[silent:silent + KEY], j - window, j + window + KEY)
        if at < 0:
            print(f"lost_at_render_s={j / FRAME / RATE:.3f}")
            sys.stderr.write("sound_match: the recording parts from the render for good\n")
            sys.exit(1)
        breaks.append((j, (silent - i) // FRAME, (at - j) // FRAME))
        i, j = silent, at

    compared = sum(n for _, n in stretches)
    print(f"compared_seconds={compared / FRAME / RATE:.3f}")
    print(f"breaks={len(breaks)}")
    silence = sum(b[1] for b in breaks)
    jumped = sum(abs(b[2]) for b in breaks)
    print(f"break_silence_frames={silence}")
    print(f"break_jump_frames={jumped}")
    if breaks:
        print(f"first_break_render_s={breaks[0][0] / FRAME / RATE:.3f}")
        print("breaks_at_render_s=" + ",".join(f"{b[0] / FRAME / RATE:.2f}:{b[1]}:{b[2]}" for b in breaks[:20]))
    marks_broken = 0
    for seconds in args.mark:
        mark = round(seconds * RATE) * FRAME
        inside = any(start + FRAME <= mark < start + n - FRAME for start, n in stretches)
        print(f"mark_{seconds}_s_unbroken={1 if inside else 0}")
        marks_broken += 0 if inside else 1
    if marks_broken:
        sys.exit(1)
    if not breaks:
        print("equal=1")
        sys.exit(0)
    print("equal=0")
    if args.tolerate:
        worst = max(max(b[1], abs(b[2])) for b in breaks)
        ok = worst < RATE // 10 and (silence + jumped) < 0.01 * (end - begin) / FRAME
        sys.exit(0 if ok else 1)
    sys.exit(1)


if __name__ == "__main__":
    main()
