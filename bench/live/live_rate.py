#!/usr/bin/env python3
"""Live rate end to end: the simulated game and QuarroOrvel's --verify-live self-test.

For each world, in a process-id namespace of its own (the application finds the game by its
process name, so another simulator on the machine would make detection ambiguous), starts the
simulator, runs `QuarroOrvel --verify-live` against it and prints the live frames per second of
the self-test's 8-second verdict window and the median of the frames' capture_ms.

    bench/live/live_rate.py [--build build/release] [--worlds small,medium,large]

Exit code 0 when every world gave at least one live frame, 1 otherwise: a smoke check that the
whole road works, never a speed verdict.
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

VERDICT_SECONDS = 8
WORLDS = {
    "small": "small",
    "medium": "tracks=10000,signals=5000,stations=300,trains=500,path=100,reservations=10000,occupations=10000",
    "large": "large",
}
LIVE = re.compile(r"^LIVE (\d+) signal_states=\d+ capture_ms=(\d+) ")
VERIFY = re.compile(r"^VERIFY frames=(\d+) ")
NAMESPACE = ["unshare", "--user", "--map-current-user", "--pid", "--fork", "--mount-proc"]


def supported_build(path):
    digest = hashlib.sha256()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            digest.update(block)
    return f"{os.path.getsize(path)}:{digest.hexdigest()}"


def run_world(quarro, simulator, world, guard_seconds):
    """Inside the namespace: one simulator, one self-test; returns what the self-test printed."""
    game = subprocess.Popen([simulator, "--world", world, "--tick-ms", "100"], stdout=subprocess.PIPE, text=True)
    try:
        ready = game.stdout.readline()
        if not ready.startswith("READY "):
            return {"error": f"the simulator did not start: {ready.strip()!r}"}
        with tempfile.TemporaryDirectory() as runtime:
            environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime,
                               HALVORNE_SUPPORTED_BUILD=supported_build(simulator))
            try:
                run = subprocess.run([quarro, "--verify-live"], env=environment, capture_output=True, text=True,
                                     timeout=guard_seconds)
            except subprocess.TimeoutExpired:
                return {"error": f"QuarroOrvel did not end within {guard_seconds} s"}
        return {"exit": run.returncode, "stdout": run.stdout}
    finally:
        game.terminate()
        game.wait()


def measure(build, name, guard_seconds):
    """Runs one world in a namespace of its own and reads the self-test's lines."""
    quarro = os.path.join(build, "bin", "QuarroOrvel")
    simulator = os.path.join(build, "bin", "BrannockGame", "common", "Brannock", "Brannock.exe")
    command = NAMESPACE + [sys.executable, os.path.abspath(__file__), "--inside", quarro, simulator, WORLDS[name],
                           str(guard_seconds)]
    finished = subprocess.run(command, capture_output=True, text=True, timeout=guard_seconds + 120)
    if finished.returncode != 0:
        return {"error": f"exit {finished.returncode}: {finished.stderr.strip()[-500:]}"}
    result = json.loads(finished.stdout)
    if "error" in result:
        return result
    captures = []
    frames = 0
    for line in result["stdout"].splitlines():
        live = LIVE.match(line)
        if live:
            captures.append(int(live.group(2)))
        verify = VERIFY.match(line)
        if verify:
            frames = int(verify.group(1))
    return {"frames": frames, "captures": captures, "exit": result["exit"]}


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "--inside":
        quarro, simulator, world, guard = sys.argv[2:]
        print(json.dumps(run_world(quarro, simulator, world, int(guard))))
        return 0

    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/release", help="build folder (default build/release)")
    parser.add_argument("--worlds", default="small,medium,large", help="comma-separated: small, medium, large")
    parser.add_argument("--guard-seconds", type=int, default=120, help="a self-test that runs longer has hung")
    arguments = parser.parse_args()
    if shutil.which("unshare") is None:
        print("live_rate: unshare is missing; it keeps other simulators out of detection", file=sys.stderr)
        return 1

    failed = False
    for name in arguments.worlds.split(","):
        result = measure(arguments.build, name, arguments.guard_seconds)
        if "error" in result:
            print(f"{name}: {result['error']}")
            failed = True
            continue
        captures = result["captures"]
        median = statistics.median(captures) if captures else float("nan")
        print(f"{name}: live_frames={result['frames']} frames_per_second={result['frames'] / VERDICT_SECONDS:.2f} "
              f"median_capture_ms={median:g} verify_exit={result['exit']}", flush=True)
        failed = failed or result["frames"] == 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
