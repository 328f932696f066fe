"""Consoles step in parallel threads (the GIL is released while frames run) and give
the same results as one at a time; threads sharing one console take turns; a call that
waits for a stepping console lets other Python threads run, and Ctrl-C ends a long step."""

import signal
import threading
import time

import numpy as np
import pytest

import parvex

FRAMES = 240


def program(frame):
    """Buttons that change as a run goes on, different on the two ports."""
    return (parvex.RIGHT | parvex.A) if (frame // 40) % 2 == 0 else parvex.LEFT, parvex.B if frame % 7 == 0 else 0


def record(console):
    hashes, blocks = [], []
    for frame in range(FRAMES):
        console.step(*program(frame))
        if frame % 30 == 29:
            hashes.append(console.frame_hash)
        blocks.append(console.samples.copy())
    return hashes, np.concatenate(blocks), console.ram.copy()


def test_two_threads_on_two_consoles_equal_one_at_a_time(build):
    images = (build.demo, build.input_echo)
    alone = [record(parvex.Console(image)) for image in images]

    together = [None, None]
    consoles = [parvex.Console(image) for image in images]
    start = threading.Barrier(2)

    def work(index):
        start.wait()
        together[index] = record(consoles[index])

    threads = [threading.Thread(target=work, args=(index,)) for index in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()

    for (hashes, wav, ram), (hashes2, wav2, ram2) in zip(alone, together):
        assert hashes == hashes2
        assert np.array_equal(wav, wav2)
        assert np.array_equal(ram, ram2)


def test_threads_sharing_one_console_take_turns(build):
    shared = parvex.Console(build.demo)
    alone = parvex.Console(build.demo)

    def work():
        for _ in range(50):
            shared.step(parvex.RIGHT, frames=2)

    threads = [threading.Thread(target=work) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    alone.step(parvex.RIGHT, frames=400)
    assert shared.frame == 400
    assert shared.frame_hash == alone.frame_hash


# Calls that wait for a console another thread is stepping.
WAITING = {
    "frame": lambda console: console.frame,
    "frame_hash": lambda console: console.frame_hash,
    "loaded": lambda console: console.loaded,
    "stopped": lambda console: console.stopped,
    "ram": lambda console: console.ram,
    "take_messages": lambda console: console.take_messages(),
    "print_messages": lambda console: console.print_messages,
    "print_messages =": lambda console: setattr(console, "print_messages", False),
    "reset": lambda console: console.reset(),
}
LONG_STEP = 1500


@pytest.mark.parametrize("call", WAITING.values(), ids=WAITING.keys())
def test_python_threads_run_while_a_call_waits_for_a_stepping_console(build, call):
    console = parvex.Console(build.demo)
    stepping, waiting = threading.Event(), threading.Event()
    returned = []

    def stepper():
        stepping.set()
        console.step(frames=LONG_STEP)

    def waiter():
        stepping.wait()
        time.sleep(0.02)  # the stepper holds the console by now
        waiting.set()
        call(console)
        returned.append(time.perf_counter())

    threads = [threading.Thread(target=stepper), threading.Thread(target=waiter)]
    for thread in threads:
        thread.start()
    waiting.wait()
    # This thread counts while the waiter waits; with the GIL held there it could not.
    counted, started = 0, time.perf_counter()
    while time.perf_counter() - started < 0.05:
        counted += 1
    counted_until = time.perf_counter()
    for thread in threads:
        thread.join()
    assert returned and returned[0] > counted_until, "the step ended before the count: make LONG_STEP longer"
    assert counted > 1000


def test_ctrl_c_ends_a_long_step_between_frames(build):
    console = parvex.Console(build.demo)
    timer = threading.Timer(0.2, lambda: signal.pthread_kill(threading.main_thread().ident, signal.SIGINT))
    started = time.perf_counter()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        console.step(frames=10_000_000)
    took = time.perf_counter() - started
    timer.join()
    assert took < 5
    assert 0 < console.frame < 10_000_000
    frame = console.frame
    console.step()
    assert console.frame == frame + 1


def test_ctrl_c_ends_a_long_vector_step(build):
    vector = parvex.VectorConsole(2, build.demo)
    timer = threading.Timer(0.2, lambda: signal.pthread_kill(threading.main_thread().ident, signal.SIGINT))
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        vector.step([0, 0], frames=10_000_000)
    timer.join()
    frames = {vector.console(index).frame for index in range(2)}
    assert len(frames) == 1 and 0 < frames.pop() < 10_000_000
