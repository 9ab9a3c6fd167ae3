#!/usr/bin/env python3
"""Soak of talvenor-record against talvenor-sim at its highest epoch rate.

    bench/headless_record_soak.py [SECONDS] [--protocol P] [--build DIR] [--rotate-minutes M] [--raw-data]

Runs two recordings side by side for SECONDS (default 3600): one over a
pseudo-terminal at 921600 baud, one over TCP, each cut into a new file every
M minutes (default 1). Then each recording is laid over everything the
simulator sent, and the figures are printed: bytes sent and recorded, bytes
missing or repeated across the cuts (goal 0), the recorder's CPU share of one
core (goal under 5 %) and its resident memory 10 s after the start and at the
end (goal: growth under 1 MB an hour). Exit status 0 when every cut is clean.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import recording_pieces  # noqa: E402

EXTENSIONS = {"nmea": ".nme", "binr": ".dat", "binr2": ".b2"}
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Run:
    def __init__(self, transport, args, folder):
        self.transport = transport
        self.folder = os.path.join(folder, transport)
        os.makedirs(self.folder)
        self.sent = os.path.join(self.folder, "sent.bin")
        sim = [os.path.join(args.build, "sim", "talvenor-sim"), "--protocol", args.protocol, "--rate", "100",
               "--baud", "921600", "--sent", self.sent]
        if transport == "tcp":
            sim += ["--tcp", "0"]
        self.sim = subprocess.Popen(sim, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        port = self.sim.stdout.readline().strip()
        recordings = os.path.join(self.folder, "rec")
        os.makedirs(recordings)
        self.recordings = recordings
        self.recorder = subprocess.Popen(
            [os.path.join(args.build, "record", "talvenor-record"), "--port", port, "--protocol", args.protocol,
             "--baud", "921600", "--dir", recordings, "--rotate-minutes", str(args.rotate_minutes), "--quiet"]
            + (["--raw-data"] if args.raw_data else []),
            stderr=subprocess.PIPE, text=True)
        self.started = time.monotonic()
        self.cpu_start = cpu_seconds(self.recorder.pid)
        self.rss_start = None

    def sample_start(self):
        self.rss_start = rss_kb(self.recorder.pid)
        self.cpu_start = cpu_seconds(self.recorder.pid)
        self.cpu_clock = time.monotonic()

    def finish(self):
        self.rss_end = rss_kb(self.recorder.pid)
        self.cpu = cpu_seconds(self.recorder.pid) - self.cpu_start
        self.cpu_wall = time.monotonic() - self.cpu_clock
        self.elapsed = time.monotonic() - self.started
        self.recorder.send_signal(signal.SIGTERM)
        self.recorder_status = self.recorder.wait(timeout=30)
        self.recorder_errors = self.recorder.stderr.read().strip()
        self.sim.send_signal(signal.SIGTERM)
        self.sim.wait(timeout=30)

    def report(self, protocol):
        with open(self.sent, "rb") as f:
            sent = f.read()
        files = recording_pieces.numbered_files(self.recordings, EXTENSIONS[protocol])
        pieces = []
        for name in files:
            with open(name, "rb") as f:
                pieces.append(f.read())
        offsets, between = recording_pieces.gaps(sent, pieces)
        recorded = sum(len(p) for p in pieces)
        missing = sum(g for g in between if g is not None and g > 0)
        extra = sum(-g for g in between if g is not None and g < 0)
        unplaced = sum(1 for o in offsets if o < 0)
        before = offsets[0] if pieces and offsets[0] >= 0 else 0
        after = len(sent) - (offsets[-1] + len(pieces[-1])) if pieces and offsets[-1] >= 0 else 0
        hours = self.cpu_wall / 3600
        print(f"{self.transport}: {len(files)} files, exit status {self.recorder_status}")
        print(f"  bytes sent {len(sent)}, recorded {recorded} "
              f"({before} sent before the recording began: search replies; {after} after it ended)")
        print(f"  across {len(between)} cuts: {missing} bytes missing, {extra} repeated, "
              f"{unplaced} files not found in the stream")
        print(f"  CPU {100 * self.cpu / self.cpu_wall:.2f} % of one core over the last {self.cpu_wall:.0f} s, "
              f"at {recorded / max(1.0, self.elapsed):.0f} bytes/s recorded")
        print(f"  RSS {self.rss_start} kB after 10 s, {self.rss_end} kB at the end "
              f"({(self.rss_end - self.rss_start) / max(hours, 1e-9) / 1024:+.2f} MB an hour)")
        if self.recorder_errors:
            print("  recorder said: " + self.recorder_errors.replace("\n", "\n  "))
        return missing == 0 and extra == 0 and unplaced == 0 and self.recorder_status == 0 and recorded > 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("seconds", nargs="?", type=float, default=3600)
    parser.add_argument("--protocol", default="binr2", choices=sorted(EXTENSIONS))
    parser.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build"))
    parser.add_argument("--rotate-minutes", type=float, default=1)
    parser.add_argument("--raw-data", action="store_true", help="ask for raw measurements too: more bytes an epoch")
    parser.add_argument("--keep", help="keep the recordings in this folder")
    args = parser.parse_args()

    folder = args.keep or tempfile.mkdtemp(prefix="record_soak_")
    runs = [Run("pty", args, folder), Run("tcp", args, folder)]
    time.sleep(10)
    for run in runs:
        run.sample_start()
    print(f"talvenor-record soak: {args.protocol}{' with raw data' if args.raw_data else ''}, "
          f"100 epochs a second, {args.seconds:.0f} s, a new file every {args.rotate_minutes:g} min", flush=True)
    time.sleep(max(0.0, args.seconds - 10))
    for run in runs:
        run.finish()
    ok = all([run.report(args.protocol) for run in runs])
    if not args.keep:
        shutil.rmtree(folder)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
