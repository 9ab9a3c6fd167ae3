#!/usr/bin/env python3
"""What talvenor-record loses when the receiver goes quiet for a while.

    bench/silence_loss.py [--build DIR] [--protocols nmea,binr,binr2] [--rates 4800,...] [--after S] [--jobs N]

For each protocol and each rate of the search list, talvenor-sim sends five
epochs a second at that rate and goes quiet 6 s after its start for 5 s, as a
receiver does that loses power or its cable for a moment; talvenor-record
records it, its search starting at that rate. AFTER seconds after the silence
(default 16) both are stopped, the record files are laid over everything the
simulator sent (--sent), and the bytes of the stream that lie between the
files are printed, with the time they stand for at the
stream's byte rate. Goal: at most 1 s lost after the silence. Exit status 0
when every run meets it.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import recording_pieces  # noqa: E402

EXTENSIONS = {"nmea": ".nme", "binr": ".dat", "binr2": ".b2"}
RATES = [4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600]
SILENCE_AT, SILENCE_FOR = 6, 5


def run(build, protocol, rate, after, folder):
    folder = os.path.join(folder, f"{protocol}_{rate}")
    recordings = os.path.join(folder, "rec")
    os.makedirs(recordings)
    sent = os.path.join(folder, "sent.bin")
    sim = subprocess.Popen(
        [os.path.join(build, "sim", "talvenor-sim"), "--protocol", protocol, "--baud", str(rate), "--rate", "5",
         "--sent", sent, "--silence", f"{SILENCE_AT},{SILENCE_FOR}"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    started = time.monotonic()
    port = sim.stdout.readline().strip()
    command = [os.path.join(build, "record", "talvenor-record"), "--port", port, "--protocol", protocol,
               "--baud", str(rate), "--dir", recordings, "--quiet"]
    with open(os.path.join(folder, "record.err"), "w") as errors:
        recorder = subprocess.Popen(command, stderr=errors)
        time.sleep(max(0.0, SILENCE_AT + SILENCE_FOR + after - (time.monotonic() - started)))
        recorder.terminate()
        recorder.wait(timeout=30)
    active = time.monotonic() - started - SILENCE_FOR
    sim.terminate()
    sim.wait(timeout=30)

    with open(sent, "rb") as f:
        stream = f.read()
    files = recording_pieces.numbered_files(recordings, EXTENSIONS[protocol])
    pieces = []
    for name in files:
        with open(name, "rb") as f:
            pieces.append(f.read())
    offsets, between = recording_pieces.gaps(stream, pieces)
    if not pieces or any(at < 0 for at in offsets) or any(b is None or b < 0 for b in between):
        return protocol, rate, len(files), None, None
    # Only what lies between the files: before the first is the first
    # search's, after the last what was sent while both programs stopped.
    missing = sum(between)
    per_second = len(stream) / active
    return protocol, rate, len(files), missing, missing / per_second


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--build", default=os.path.join(here, "build"))
    parser.add_argument("--protocols", default="nmea,binr,binr2")
    parser.add_argument("--rates", default=",".join(map(str, RATES)))
    parser.add_argument("--after", type=float, default=16)
    parser.add_argument("--jobs", type=int, default=3)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="talvenor_silence_")
    cases = [(p, int(r)) for p in args.protocols.split(",") for r in args.rates.split(",")]
    try:
        with ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(lambda c: run(args.build, c[0], c[1], args.after, folder), cases))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    met = True
    print(f"{'protocol':8} {'rate':>7} {'files':>5} {'lost bytes':>10} {'lost s':>7}")
    for protocol, rate, files, missing, seconds in results:
        if missing is None:
            met = False
            print(f"{protocol:8} {rate:7} {files:5} {'files do not lie on the stream':>18}")
            continue
        met = met and seconds <= 1.0
        print(f"{protocol:8} {rate:7} {files:5} {missing:10} {seconds:7.2f}")
    print(f"goal: at most 1 s lost after a {SILENCE_FOR} s silence: {'met' if met else 'NOT met'}")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
