#!/usr/bin/env python3
"""The program's pass rate from Wine's relay trace of SwapBuffers, written with
WINEDEBUG=+timestamp,+relay and RelayInclude set to gdi32.SwapBuffers: each
"Ret  gdi32.SwapBuffers" line is one presented frame, stamped with Wine's
millisecond clock. Skips the first SKIP seconds after the first frame (the
driver's warm-up), then measures the rest. Prints key=value lines: frames,
the span in seconds, passes per second, the frame interval's median, 99th
percentile and maximum in milliseconds, and, with --per N, the rate over each
N seconds.
    pass_rate.py LOG [--skip SKIP] [--per N]
"""
import argparse
import re
import sys

SWAP = re.compile(r"^(\d+\.\d+):.*Ret  gdi32\.SwapBuffers")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--skip", type=float, default=1.0)
    parser.add_argument("--per", type=float, default=0)
    args = parser.parse_args()
    with open(args.log, "r", errors="replace") as log:
        stamps = [float(m.group(1)) for m in map(SWAP.match, log) if m]
    if len(stamps) < 2:
        sys.exit(f"pass_rate: only {len(stamps)} traced SwapBuffers in {args.log} (no relay trace?)")
    start = stamps[0] + args.skip
    stamps = [t for t in stamps if t >= start]
    if len(stamps) < 2:
        sys.exit(f"pass_rate: no frames after the first {args.skip} s")
    span = stamps[-1] - stamps[0]
    intervals = sorted(round((b - a) * 1000) for a, b in zip(stamps, stamps[1:]))
    print(f"frames={len(stamps)}")
    print(f"span_s={span:.3f}")
    print(f"passes_per_second={(len(stamps) - 1) / span:.2f}")
    print(f"interval_median_ms={intervals[len(intervals) // 2]}")
    print(f"interval_p99_ms={intervals[min(len(intervals) - 1, len(intervals) * 99 // 100)]}")
    print(f"interval_max_ms={intervals[-1]}")
    if args.per > 0:
        rates = []
        edge, count, first = stamps[0] + args.per, 0, stamps[0]
        for t in stamps[1:]:
            if t > edge:
                rates.append(count / args.per)
                edge += args.per
                count = 0
            count += 1
        print("per_window=" + ",".join(f"{r:.2f}" for r in rates))


if __name__ == "__main__":
    main()
