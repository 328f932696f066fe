"""The Gymnasium-style environment: the five-tuple step, frame skip, reward and
termination read from RAM, and episodes that replay identically."""

import numpy as np
import pytest

import parvex

DEMO_SHIP_X = 28


def make(build, **options):
    return parvex.ParvexEnv(build.demo, actions=[0, parvex.RIGHT, parvex.LEFT | parvex.B], **options)


def test_step_returns_the_gymnasium_five_tuple(build):
    env = make(build, frame_skip=3, reward=lambda ram: int(ram[DEMO_SHIP_X]) / 256)
    observation, info = env.reset(seed=7)
    assert observation.shape == env.observation_space.shape == (240, 256, 3)
    assert env.action_space.n == 3
    observation, reward, terminated, truncated, info = env.step(1)
    assert observation.dtype == np.uint8 and observation.flags.writeable
    assert reward == env.console.ram[DEMO_SHIP_X] / 256
    assert (terminated, truncated) == (False, False)
    assert info["frame"] == 3


def test_termination_reads_ram_and_truncation_counts_steps(build):
    env = make(build, terminated=lambda ram: ram[DEMO_SHIP_X] > 100, max_episode_steps=200)
    env.reset()
    steps, terminated = 0, False
    while not terminated:
        _, _, terminated, truncated, _ = env.step(1)
        steps += 1
        assert not truncated
    assert env.console.ram[DEMO_SHIP_X] > 100
    short = make(build, max_episode_steps=3)
    short.reset()
    assert [short.step(0)[3] for _ in range(3)] == [False, False, True]


def test_episodes_replay_identically(build):
    env = make(build, frame_skip=2)
    actions = [1, 1, 2, 0, 2, 1] * 10

    def episode():
        env.reset()
        return [env.step(action)[0] for action in actions]

    first, second = episode(), episode()
    assert all(np.array_equal(a, b) for a, b in zip(first, second))
    assert not np.array_equal(first[0], first[-1])


def test_observations_are_copies_unless_asked_otherwise(build):
    copied = make(build)
    copied.reset()
    first = copied.step(1)[0]
    copied.step(1)
    assert first is not copied.console.screen and first.base is None
    viewing = make(build, copy_observation=False)
    viewing.reset()
    view = viewing.step(1)[0]
    with pytest.raises(ValueError):
        view[0, 0, 0] = 0


def test_port_pairs_drive_both_controllers(build):
    env = parvex.ParvexEnv(build.input_echo, actions=[(parvex.A, parvex.B)], frame_skip=2)
    env.reset()
    echoed = env.step(0)[0]
    alone = parvex.Console(build.input_echo)
    alone.step(parvex.A, parvex.B, frames=2)
    assert np.array_equal(echoed, alone.screen)
