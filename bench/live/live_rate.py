#!/usr/bin/env python3
"""Live rate end to end: the simulated game and QuarroOrvel's --verify-live self-test.

For each world, in a process-id namespace of its own (the application finds the game by its
process name, so another simulator on the machine would make detection ambiguous), starts the
simulator and runs `QuarroOrvel --verify-live` against it several times in a row (each self-test
ends 8 s after its connection request; three runs see the steady state for over 20 s). It reads
the self-test's LIVE and WAIT log lines, stamped by the message pattern with the time since the
application's first log line (the WAIT line of its connection request), and prints:

- new_frames: live frames with a capture stamp (`updated`) not seen before; the stale timer's
  re-publication of a frame is not a new frame;
- steady_fps: new frames a second after each run's first frame (intervals between new frames);
- first_frame_s: the slowest run's time from the connection request to its first live frame,
  which includes the reader's idle wait of up to 1 s before it looks for the game;
- first_capture_ms: the slowest first frame's capture and conversion (`captureMs`) of a run,
  steady_capture_ms the median of the later new frames';
- recoveries_s: for every status frame after a live one (a capture that failed), the time until
  the next new live frame; statuses: how often each status text came.

    bench/live/live_rate.py [--build build/release] [--worlds small,medium,large] [--runs 3]

Exit code 0 when every world gave at least one live frame, 1 otherwise: a smoke check that the
whole road works, never a speed verdict.
"""

import argparse
import collections
import hashlib
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

WORLDS = {
    "small": "small",
    "medium": "tracks=10000,signals=5000,stations=300,trains=500,path=100,reservations=10000,occupations=10000",
    "large": "large",
}
NAMESPACE = ["unshare", "--user", "--map-current-user", "--pid", "--fork", "--mount-proc"]
MESSAGE_PATTERN = "%{time process} %{message}"
LIVE = re.compile(r"^\s*([\d.]+) LIVE \d+ QVariant\(QString, \"([^\"]*)\"\) captureMs QVariant\(\w+, (\d+)\)")
WAIT = re.compile(r"^\s*([\d.]+) WAIT (.*)$")
STATUS_TEXT = re.compile(r"QVariant\(QString, \"(.*)\"\)$")


def supported_build(path):
    digest = hashlib.sha256()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            digest.update(block)
    return f"{os.path.getsize(path)}:{digest.hexdigest()}"


def start_game(simulator, world):
    """Starts the simulator on `world`; returns it once it is ready, or an error text."""
    game = subprocess.Popen([simulator, "--world", world, "--tick-ms", "100"], stdout=subprocess.PIPE, text=True)
    ready = game.stdout.readline()
    if ready.startswith("READY "):
        return game, None
    stop(game)
    return None, f"the simulator did not start: {ready.strip()!r}"


def stop(process):
    process.terminate()
    process.wait()


def app_environment(simulator, runtime):
    """QuarroOrvel's environment: offscreen, log lines stamped, the simulator's build accepted."""
    return dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime,
                QT_MESSAGE_PATTERN=MESSAGE_PATTERN, HALVORNE_SUPPORTED_BUILD=supported_build(simulator))


def run_world(quarro, simulator, world, runs, guard_seconds):
    """Inside the namespace: one simulator, `runs` self-tests; returns what they logged."""
    game, error = start_game(simulator, world)
    if error:
        return {"error": error}
    try:
        logs = []
        with tempfile.TemporaryDirectory() as runtime:
            environment = app_environment(simulator, runtime)
            for _ in range(runs):
                try:
                    run = subprocess.run([quarro, "--verify-live"], env=environment, capture_output=True,
                                         text=True, timeout=guard_seconds)
                except subprocess.TimeoutExpired:
                    return {"error": f"QuarroOrvel did not end within {guard_seconds} s"}
                logs.append({"exit": run.returncode, "log": run.stderr})
        return {"runs": logs}
    finally:
        stop(game)


def read_run(log):
    """The figures of one self-test run from its log lines."""
    connected = None
    first = None
    last = None
    stamps = set()
    new_frames = 0
    failed_at = None
    recoveries = []
    captures = []
    statuses = collections.Counter()
    for line in log.splitlines():
        wait = WAIT.match(line)
        if wait:
            at = float(wait.group(1))
            text = STATUS_TEXT.search(wait.group(2))
            status = text.group(1) if text else wait.group(2)
            statuses[status] += 1
            if connected is None:
                connected = at
            elif first is not None and failed_at is None:
                failed_at = at
            continue
        live = LIVE.match(line)
        if not live or live.group(2) in stamps:
            continue
        at = float(live.group(1))
        stamps.add(live.group(2))
        new_frames += 1
        captures.append(int(live.group(3)))
        if first is None:
            first = at
        last = at
        if failed_at is not None:
            recoveries.append(at - failed_at)
            failed_at = None
    return {"connected": connected, "first": first, "last": last, "new_frames": new_frames,
            "recoveries": recoveries, "captures": captures,
            "statuses": statuses}


def programs(build):
    """QuarroOrvel and the simulator of a build folder."""
    return (os.path.join(build, "bin", "QuarroOrvel"),
            os.path.join(build, "bin", "BrannockGame", "common", "Brannock", "Brannock.exe"))


def inside_namespace(script, arguments, timeout):
    """Runs `script --inside arguments...` in a process-id namespace of its own; returns the JSON
    it prints, or an error."""
    command = NAMESPACE + [sys.executable, os.path.abspath(script), "--inside"] + [str(argument) for argument in arguments]
    finished = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    if finished.returncode != 0:
        return {"error": f"exit {finished.returncode}: {finished.stderr.strip()[-500:]}"}
    return json.loads(finished.stdout)


def measure(build, name, runs, guard_seconds):
    """Runs one world in a namespace of its own and reads the self-tests' lines."""
    quarro, simulator = programs(build)
    result = inside_namespace(__file__, [quarro, simulator, WORLDS[name], runs, guard_seconds],
                              runs * (guard_seconds + 10) + 120)
    if "error" in result:
        return result
    return {"runs": [dict(read_run(run["log"]), exit=run["exit"]) for run in result["runs"]]}


def summary(name, runs):
    """One line of figures for a world over all its runs."""
    new_frames = sum(run["new_frames"] for run in runs)
    intervals = sum(max(run["new_frames"] - 1, 0) for run in runs)
    steady_seconds = sum(run["last"] - run["first"] for run in runs if run["first"] is not None)
    with_frames = [run for run in runs if run["first"] is not None and run["connected"] is not None]
    first_frames = [run["first"] - run["connected"] for run in with_frames]
    first_captures = [run["captures"][0] for run in runs if run["captures"]]
    steady_captures = [ms for run in runs for ms in run["captures"][1:]]
    recoveries = [round(seconds, 3) for run in runs for seconds in run["recoveries"]]
    statuses = collections.Counter()
    for run in runs:
        statuses.update(run["statuses"])

    def worst(values, form):
        return format(max(values), form) if values else "none"

    steady = f"{intervals / steady_seconds:.2f}" if steady_seconds > 0 else "none"
    median = f"{statistics.median(steady_captures):g}" if steady_captures else "none"
    return (f"{name}: runs={len(runs)} new_frames={new_frames} steady_fps={steady} "
            f"steady_seconds={steady_seconds:.1f} first_frame_s={worst(first_frames, '.3f')} "
            f"first_capture_ms={worst(first_captures, 'd')} steady_capture_ms={median} recoveries_s={recoveries} "
            f"statuses={dict(statuses)} verify_exits={[run['exit'] for run in runs]}")


def main():
    if len(sys.argv) == 7 and sys.argv[1] == "--inside":
        quarro, simulator, world, runs, guard = sys.argv[2:]
        print(json.dumps(run_world(quarro, simulator, world, int(runs), int(guard))))
        return 0

    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/release", help="build folder (default build/release)")
    parser.add_argument("--worlds", default="small,medium,large", help="comma-separated: small, medium, large")
    parser.add_argument("--runs", type=int, default=3, help="self-test runs per world, 8 s each (default 3)")
    parser.add_argument("--guard-seconds", type=int, default=120, help="a self-test that runs longer has hung")
    arguments = parser.parse_args()
    if shutil.which("unshare") is None:
        print("live_rate: unshare is missing; it keeps other simulators out of detection", file=sys.stderr)
        return 1

    failed = False
    for name in arguments.worlds.split(","):
        result = measure(arguments.build, name, arguments.runs, arguments.guard_seconds)
        if "error" in result:
            print(f"{name}: {result['error']}")
            failed = True
            continue
        print(summary(name, result["runs"]), flush=True)
        failed = failed or sum(run["new_frames"] for run in result["runs"]) == 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
