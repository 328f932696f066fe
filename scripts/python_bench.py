"""Frames per second of the Python module against parvex-run --bench, and of N consoles
in N processes against one. Run by scripts/python-bench.sh."""

import argparse
import multiprocessing
import os
import statistics
import subprocess
import sys
import time

WARM_UP = 120
BATCHES = 5


def fresh_console(parvex, cartridge):
    """A console at the frame the runner's benchmark starts measuring from: the demo's load
    changes as it plays, so both measure the same frames."""
    console = parvex.Console(cartridge)
    console.step(frames=WARM_UP)
    return console


def loop_fps(console, frames, copy):
    """Median frames per second of a Python loop stepping one frame at a time and taking
    a fresh observation each step (the console's view, or a copy of it)."""
    rates = []
    for _ in range(BATCHES):
        start = time.perf_counter()
        if copy:
            for _ in range(frames):
                console.step()
                observation = console.screen.copy()
        else:
            for _ in range(frames):
                console.step()
                observation = console.screen
        rates.append(frames / (time.perf_counter() - start))
    del observation
    return statistics.median(rates)


def runner_fps(runner, cartridge, frames):
    out = subprocess.run([runner, "--bench", "--frames", str(frames), cartridge], capture_output=True, text=True,
                         check=True).stdout
    return float(next(line for line in out.splitlines() if line.startswith("frames per second:")).split(":")[1])


def runner_cpu_fps(runner, cartridge, frames):
    """Frames per processor second of a plain parvex-run run (start-up included), which other
    work on the machine disturbs far less than the wall clock."""
    before = os.times()
    subprocess.run([runner, "--frames", str(WARM_UP + frames), cartridge], capture_output=True, check=True)
    after = os.times()
    return (WARM_UP + frames) / (after.children_user + after.children_system - before.children_user
                                 - before.children_system)


def loop_cpu_fps(console, frames):
    """The Python loop's frames per processor second."""
    start = time.process_time()
    for _ in range(frames):
        console.step()
        observation = console.screen
    del observation
    return frames / (time.process_time() - start)


def worker(cartridge, frames, ready, go, results):
    import parvex

    console = fresh_console(parvex, cartridge)
    ready.wait()
    go.wait()
    start = time.perf_counter()
    for _ in range(frames):
        console.step()
        observation = console.screen
    del observation
    results.put((start, time.perf_counter()))


def processes_fps(cartridge, frames, count):
    """Frames per second of `count` consoles in as many processes, all frames over the wall time."""
    context = multiprocessing.get_context("fork")
    ready, go, results = context.Barrier(count + 1), context.Event(), context.Queue()
    workers = [context.Process(target=worker, args=(cartridge, frames, ready, go, results)) for _ in range(count)]
    for process in workers:
        process.start()
    ready.wait()
    go.set()
    spans = [results.get() for _ in workers]
    for process in workers:
        process.join()
    return count * frames / (max(end for _, end in spans) - min(start for start, _ in spans))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--cartridge", required=True)
    parser.add_argument("--frames", type=int, default=1000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--processes", type=int, default=os.cpu_count())
    options = parser.parse_args()
    sys.path.insert(0, os.path.join(options.build, "python"))
    import parvex

    runner = os.path.join(options.build, "parvex-run")
    print(f"cores: {os.cpu_count()}, load average before: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    print(f"cartridge: {options.cartridge}, {options.frames} frames per batch, median of {BATCHES} batches, "
          f"{options.rounds} rounds alternating")

    runs = {"parvex-run --bench": [], "python, view": [], "python, copy": []}
    for _ in range(options.rounds):
        runs["parvex-run --bench"].append(runner_fps(runner, options.cartridge, options.frames))
        runs["python, view"].append(loop_fps(fresh_console(parvex, options.cartridge), options.frames, copy=False))
        runs["python, copy"].append(loop_fps(fresh_console(parvex, options.cartridge), options.frames, copy=True))
    reference = statistics.median(runs["parvex-run --bench"])
    for name, rates in runs.items():
        rate = statistics.median(rates)
        print(f"{name:<20} {rate:9.1f} frames/s  {100 * rate / reference:6.1f}% of parvex-run"
              f"   (rounds: {', '.join(f'{r:.0f}' for r in rates)})")

    cpu_runner = statistics.median(runner_cpu_fps(runner, options.cartridge, options.frames * BATCHES)
                                   for _ in range(options.rounds))
    cpu_loop = statistics.median(loop_cpu_fps(fresh_console(parvex, options.cartridge), options.frames * BATCHES)
                                 for _ in range(options.rounds))
    print(f"by processor time: parvex-run {cpu_runner:.1f} frames/s, python, view {cpu_loop:.1f} frames/s "
          f"({100 * cpu_loop / cpu_runner:.1f}%)")

    frames = options.frames * BATCHES
    one = processes_fps(options.cartridge, frames, 1)
    many = processes_fps(options.cartridge, frames, options.processes)
    print(f"1 process:   {one:9.1f} frames/s")
    print(f"{options.processes} processes: {many:9.1f} frames/s in all, {many / one:.2f}x one process")
    print(f"load average after: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")


if __name__ == "__main__":
    main()
