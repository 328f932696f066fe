"""Consoles step in parallel threads (the GIL is released while frames run) and give
the same results as one at a time; threads sharing one console take turns."""

import threading

import numpy as np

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
