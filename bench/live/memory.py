#!/usr/bin/env python3
"""Memory of QuarroOrvel on the largest world, from the system's side.

In a process-id namespace of its own (as live_rate.py, whose pieces it uses), starts the
simulator on the large world and the application as a user starts it: its window offscreen,
the map panel shown, connecting by itself. Every 5 s for 60 s it reads the application's
resident memory (VmRSS) and the part of it in large pages (AnonHugePages), then its peak
(VmHWM), and prints per build:

- rss_mb: every sample;
- steady_mb: the lowest and highest sample from --settle-seconds on (the first frames of a
  fresh process are past by then);
- peak_mb: VmHWM at the end;
- huge_mb: the samples' memory in large pages, lowest to highest;
- first_frame_s: when the application logged its first frame ("SDK snapshot:"), if it did,
  from its start, to a quarter of a second.

    bench/live/memory.py [--build build/release]... [--rounds 1] [--seconds 60] [--every 5]

Several --build folders are measured in turns, round after round, so that builds compared in
one run see the same machine. Nothing the application offers beyond its plain start is used,
so any build can be measured. Exit code 0 when every run kept the application alive to the end.
"""

import argparse
import json
import shutil
import subprocess
import sys
import tempfile
import time

# The pieces of live_rate.py come without a byte-code folder left in the source tree.
sys.dont_write_bytecode = True
import live_rate  # noqa: E402

KIB_PER_MB = 1024
FIRST_FRAME = "SDK snapshot:"
LOG_POLL_SECONDS = 0.25


def status_kib(pid, field):
    """A `kB` field of /proc/<pid>/status, or of smaps_rollup for the large pages."""
    source = "smaps_rollup" if field == "AnonHugePages" else "status"
    with open(f"/proc/{pid}/{source}") as file:
        for line in file:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def sample_run(quarro, simulator, seconds, every):
    """Inside the namespace: the simulator and the application, sampled until `seconds`."""
    game, error = live_rate.start_game(simulator, live_rate.WORLDS["large"])
    if error:
        return {"error": error}
    try:
        with tempfile.TemporaryDirectory() as runtime, tempfile.NamedTemporaryFile("w+") as log:
            app = subprocess.Popen([quarro], env=live_rate.app_environment(simulator, runtime),
                                   stdout=subprocess.DEVNULL, stderr=log)
            try:
                return sample(app, log.name, seconds, every)
            finally:
                live_rate.stop(app)
    finally:
        live_rate.stop(game)


def logged_frame(log):
    with open(log) as file:
        return FIRST_FRAME in file.read()


def sample(app, log, seconds, every):
    """The application's memory every `every` s, and when its log first shows a frame."""
    started = time.monotonic()
    rss, huge, first = [], [], None
    for at in range(every, seconds + 1, every):
        while time.monotonic() < started + at:
            time.sleep(LOG_POLL_SECONDS)
            if first is None and logged_frame(log):
                first = time.monotonic() - started
        if app.poll() is not None:
            return {"error": f"QuarroOrvel ended with {app.returncode} before {at} s"}
        rss.append(status_kib(app.pid, "VmRSS"))
        huge.append(status_kib(app.pid, "AnonHugePages"))
    return {"rss": rss, "huge": huge, "peak": status_kib(app.pid, "VmHWM"), "first": first}


def summary(build, run, every, settle):
    """One line of figures for one run of one build."""
    if "error" in run:
        return f"{build}: {run['error']}"

    def mb(kib):
        return round(kib / KIB_PER_MB)

    steady = [kib for at, kib in zip(range(every, len(run["rss"]) * every + 1, every), run["rss"]) if at >= settle]
    first = f"{run['first']:.1f}" if run["first"] is not None else "none"
    return (f"{build}: steady_mb={mb(min(steady))}-{mb(max(steady))} peak_mb={mb(run['peak'])} "
            f"huge_mb={mb(min(run['huge']))}-{mb(max(run['huge']))} first_frame_s={first} "
            f"rss_mb={[mb(kib) for kib in run['rss']]}")


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "--inside":
        quarro, simulator, seconds, every = sys.argv[2:]
        print(json.dumps(sample_run(quarro, simulator, int(seconds), int(every))))
        return 0

    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", action="append", help="build folder, repeatable (default build/release)")
    parser.add_argument("--rounds", type=int, default=1, help="runs of every build, in turns (default 1)")
    parser.add_argument("--seconds", type=int, default=60, help="how long each run samples (default 60)")
    parser.add_argument("--every", type=int, default=5, help="seconds between samples (default 5)")
    parser.add_argument("--settle-seconds", type=int, default=20,
                        help="samples before this are left out of the steady range (default 20)")
    arguments = parser.parse_args()
    if shutil.which("unshare") is None:
        print("memory: unshare is missing; it keeps other simulators out of detection", file=sys.stderr)
        return 1
    if arguments.settle_seconds > arguments.seconds:
        parser.error("--settle-seconds leaves no sample for the steady range")

    failed = False
    for _ in range(arguments.rounds):
        for build in arguments.build or ["build/release"]:
            quarro, simulator = live_rate.programs(build)
            run = live_rate.inside_namespace(__file__, [quarro, simulator, arguments.seconds, arguments.every],
                                             arguments.seconds + 120)
            print(summary(build, run, arguments.every, arguments.settle_seconds), flush=True)
            failed = failed or "error" in run
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
