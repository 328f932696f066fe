"""Frames per second of the Python module against parvex-run --bench (and, with valgrind,
instructions per frame); of a VectorConsole
on one thread and on more; of 8 consoles in one process against 8 in Gymnasium's
AsyncVectorEnv processes; and of N consoles in N processes against one. Run by
scripts/python-bench.sh."""

import argparse
import multiprocessing
import os
import re
import shutil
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


def step_viewing(console, frames):
    """Steps `frames` frames one at a time, taking a fresh observation (the console's view)
    each step: the loop the one-console figures measure."""
    for _ in range(frames):
        console.step()
        console.screen


def loop_fps(console, frames, copy):
    """Median frames per second of a Python loop stepping one frame at a time and taking
    a fresh observation each step (the console's view, or a copy of it), over the batches
    the runner's benchmark times."""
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


def vector_scaling(parvex, cartridge, frames, consoles, threads, pairs, frame_skip=1, observation="rgb", size=None):
    """Frames per second, all consoles together, of a VectorConsole stepped from Python on one
    thread and of one on `threads`: medians over `pairs` short batches, one of each in turn,
    and the median of each pair's ratio. The speed this machine gives a program drifts by a
    fifth from one second to the next; the two of a pair run within a fraction of a second."""
    vectors = {count: parvex.VectorConsole(consoles, cartridge, threads=count, observation=observation, size=size)
               for count in (1, threads)}
    buttons = [0] * consoles
    for vector in vectors.values():
        vector.step(buttons, frames=WARM_UP)
    steps = max(1, frames // frame_skip)
    rates = {count: [] for count in vectors}
    ratios = []
    for _ in range(pairs):
        for count, vector in vectors.items():
            start = time.perf_counter()
            for _ in range(steps):
                vector.step(buttons, frames=frame_skip)
            rates[count].append(consoles * steps * frame_skip / (time.perf_counter() - start))
        ratios.append(rates[threads][-1] / rates[1][-1])
    return statistics.median(rates[1]), statistics.median(rates[threads]), statistics.median(ratios)


def environments_fps(parvex, gymnasium, cartridge, frames, consoles, asynchronous, frame_skip=4):
    """Frames per second, all consoles together, of `consoles` environments stepped with the
    same actions: Gymnasium's AsyncVectorEnv of ParvexEnv processes, or one VectorEnv."""
    if asynchronous:
        envs = gymnasium.vector.AsyncVectorEnv([lambda: parvex.ParvexEnv(cartridge, frame_skip=frame_skip)] * consoles)
    else:
        envs = parvex.VectorEnv(consoles, cartridge, frame_skip=frame_skip)
    envs.reset(seed=0)
    actions = [[(step // 10 + i) % 11 for i in range(consoles)] for step in range(frames // frame_skip)]
    for row in actions[:WARM_UP // frame_skip]:
        envs.step(row)
    rates = []
    for _ in range(BATCHES):
        start = time.perf_counter()
        for row in actions:
            envs.step(row)
        rates.append(consoles * len(actions) * frame_skip / (time.perf_counter() - start))
    envs.close()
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
    step_viewing(console, frames)
    return frames / (time.process_time() - start)


# step_viewing on a fresh console, in a child process: argv[1] the cartridge, argv[2] frames.
CHILD_LOOP = f"""
import sys
sys.path.insert(0, {os.path.dirname(os.path.abspath(__file__))!r})
import parvex, python_bench
python_bench.step_viewing(python_bench.fresh_console(parvex, sys.argv[1]), int(sys.argv[2]))
"""


def instructions_per_frame(runner, cartridge):
    """Instructions per frame, counted by valgrind, of parvex-run and of the Python loop on the
    same frames: the difference between a short run and a long one, so that start-up and
    warm-up cancel. Unlike time, the counts do not move with other work on the machine; they
    do not see memory stalls, and valgrind takes the AVX2 conversion, not AVX-512's. None
    without valgrind."""
    if shutil.which("valgrind") is None:
        return None
    short, long = 200, 1200
    commands = {("runner", frames): [runner, "--frames", str(WARM_UP + frames), cartridge] for frames in (short, long)}
    commands.update({("python", frames): [sys.executable, "-c", CHILD_LOOP, cartridge, str(frames)]
                     for frames in (short, long)})
    runs = {key: subprocess.Popen(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *command],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            for key, command in commands.items()}
    counts = {}
    for key, run in runs.items():
        _, err = run.communicate()
        if run.returncode != 0:
            raise RuntimeError(f"valgrind {' '.join(commands[key])} failed:\n{err}")
        collected = re.search(r"Collected : (\d+)", err)
        if collected is None:
            raise RuntimeError(f"valgrind gave no instruction count for {' '.join(commands[key])}:\n{err}")
        counts[key] = int(collected.group(1))
    return {name: (counts[(name, long)] - counts[(name, short)]) / (long - short) for name in ("runner", "python")}


def worker(cartridge, frames, ready, go, results):
    import parvex

    console = fresh_console(parvex, cartridge)
    ready.wait()
    go.wait()
    start = time.perf_counter()
    step_viewing(console, frames)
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
    import parvex

    runner = os.path.join(options.build, "parvex-run")
    print(f"cores: {os.cpu_count()}, load average before: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    print(f"cartridge: {options.cartridge}, {options.frames} frames a batch")

    # The runner and the two loops in turn, each on the same frames of a fresh console, so
    # that each time's three see the machine at about the same speed.
    names = ("parvex-run --bench", "python, view", "python, copy")
    runs = {name: [] for name in names}
    times = 2 * options.rounds + 1
    for _ in range(times):
        runs[names[0]].append(runner_fps(runner, options.cartridge, options.frames))
        runs[names[1]].append(loop_fps(fresh_console(parvex, options.cartridge), options.frames, copy=False))
        runs[names[2]].append(loop_fps(fresh_console(parvex, options.cartridge), options.frames, copy=True))
    for name in names:
        ratio = statistics.median(rate / reference for rate, reference in zip(runs[name], runs[names[0]]))
        print(f"{name:<20} {statistics.median(runs[name]):9.1f} frames/s  {100 * ratio:6.1f}% of parvex-run")
    print(f"(each the median of {times} times in turn, each time the median of {BATCHES} batches; the "
          f"percentage is the median of each time's ratio)")

    cpu_runner = statistics.median(runner_cpu_fps(runner, options.cartridge, options.frames * BATCHES)
                                   for _ in range(options.rounds))
    cpu_loop = statistics.median(loop_cpu_fps(fresh_console(parvex, options.cartridge), options.frames * BATCHES)
                                 for _ in range(options.rounds))
    print(f"by processor time: parvex-run {cpu_runner:.1f} frames/s, python, view {cpu_loop:.1f} frames/s "
          f"({100 * cpu_loop / cpu_runner:.1f}%)")

    counts = instructions_per_frame(runner, options.cartridge)
    if counts is None:
        print("by instructions: valgrind is not installed")
    else:
        print(f"by instructions (valgrind): parvex-run {counts['runner']:.0f} a frame, python, view "
              f"{counts['python']:.0f} a frame ({100 * counts['runner'] / counts['python']:.1f}% of the speed)")

    frames = options.frames * BATCHES
    one = processes_fps(options.cartridge, frames, 1)
    many = processes_fps(options.cartridge, frames, options.processes)
    print(f"1 process:   {one:9.1f} frames/s")
    print(f"{options.processes} processes: {many:9.1f} frames/s in all, {many / one:.2f}x one process")

    threads = os.cpu_count()
    for skip, kind, size in ((1, "rgb", None), (4, "grayscale", (84, 84))):
        single, pooled, ratio = vector_scaling(parvex, options.cartridge, options.frames // 5, threads, threads,
                                               BATCHES * options.rounds, skip, kind, size)
        print(f"VectorConsole({threads}), {skip} frame(s) a step, {kind}{'' if size is None else f' {size}'}: "
              f"1 thread {single:9.1f} frames/s, {threads} threads {pooled:9.1f} frames/s, {ratio:.2f}x "
              f"(median of {BATCHES * options.rounds} pairs of {options.frames // 5} frames a console)")

    try:
        import gymnasium
    except ImportError:
        print("8 environments: Gymnasium is not installed (pip install 'parvex[gym]')")
    else:
        rounds = {"AsyncVectorEnv": [], "VectorEnv": []}
        for _ in range(options.rounds):
            for name in rounds:
                rounds[name].append(environments_fps(parvex, gymnasium, options.cartridge, options.frames, 8,
                                                     name == "AsyncVectorEnv"))
        theirs, ours = statistics.median(rounds["AsyncVectorEnv"]), statistics.median(rounds["VectorEnv"])
        print(f"8 environments, frame skip 4, RGB: AsyncVectorEnv (8 processes) {theirs:9.1f} frames/s, "
              f"VectorEnv (1 process) {ours:9.1f} frames/s, {ours / theirs:.2f}x"
              f"   (rounds: {', '.join(f'{r:.0f}' for r in rounds['AsyncVectorEnv'])} / "
              f"{', '.join(f'{r:.0f}' for r in rounds['VectorEnv'])})")
    print(f"load average after: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")


if __name__ == "__main__":
    main()
