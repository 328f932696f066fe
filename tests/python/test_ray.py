"""Consoles as Ray actors on a local Ray instance give the frame hashes of the same runs in
this process."""

import os
import pathlib

import parvex

FRAMES = 120


def script(seed):
    """(port 1, port 2) buttons per frame, different for every seed."""
    pads = [0, parvex.RIGHT, parvex.LEFT | parvex.A, parvex.UP | parvex.B, parvex.START]
    return [(pads[(frame // 10 + seed) % len(pads)], pads[(frame // 13 + 2 * seed) % len(pads)])
            for frame in range(FRAMES)]


def play(cartridge, seed):
    console = parvex.Console(cartridge)
    hashes = []
    for frame, (port1, port2) in enumerate(script(seed)):
        console.step(port1, port2)
        if frame % 40 == 39:
            hashes.append(console.frame_hash)
    return hashes


def test_consoles_as_ray_actors_equal_one_process(build, ray, monkeypatch):
    # The workers Ray starts import parvex from where this process has it, and this file
    # (which the actor's class refers to) from beside it.
    here = str(pathlib.Path(__file__).resolve().parent)
    package_parent = str(pathlib.Path(parvex.__file__).resolve().parents[1])
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(filter(None, [here, package_parent, os.environ.get("PYTHONPATH")])))

    @ray.remote
    class ConsoleActor:
        def __init__(self, cartridge):
            self.cartridge = cartridge

        def play(self, seed):
            return play(self.cartridge, seed)

        def where(self):
            return os.getpid()

    seeds = range(4)
    expected = [play(build.demo, seed) for seed in seeds]
    ray.init(num_cpus=2, include_dashboard=False, log_to_driver=False)
    try:
        actors = [ConsoleActor.remote(str(build.demo)) for _ in range(2)]
        results = ray.get([actors[seed % 2].play.remote(seed) for seed in seeds])
        pids = set(ray.get([actor.where.remote() for actor in actors]))
    finally:
        ray.shutdown()
    assert results == expected
    assert len(pids) == 2 and os.getpid() not in pids
