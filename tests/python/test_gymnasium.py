"""Gymnasium for real: ParvexEnv passes its checker, the environment is registered, the
vector form follows its next-step autoreset; without Gymnasium the same classes work and
their spaces print and sample as Gymnasium's do."""

import os
import pathlib
import subprocess
import sys
import warnings

import numpy as np
import pytest

import parvex

DEMO_SHIP_X = 28


@pytest.mark.parametrize("kind, size", [("rgb", None), ("grayscale", None), ("grayscale", (84, 84)), ("ram", None)])
def test_the_environment_passes_gymnasiums_checker(build, gymnasium, kind, size):
    from gymnasium.utils.env_checker import check_env

    # Made by name, so that the checker can make it again with its other render modes.
    env = gymnasium.make(parvex.ENV_ID, cartridge=str(build.demo), observation=kind, size=size,
                         render_mode="rgb_array", disable_env_checker=True).unwrapped
    assert isinstance(env, gymnasium.Env) and isinstance(env, parvex.ParvexEnv)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        check_env(env, skip_render_check=False)


def test_registered_environments_are_made_by_name(build, gymnasium):
    env = gymnasium.make("parvex/Console-v0", cartridge=str(build.demo), render_mode="rgb_array",
                         observation="grayscale", size=(84, 84), frame_skip=2)
    observation, info = env.reset(seed=3)
    assert observation.shape == (84, 84) and info["frame"] == 0
    observation, reward, terminated, truncated, info = env.step(1)
    assert info["frame"] == 2
    frame = env.render()
    assert frame.shape == (240, 256, 3) and np.array_equal(frame, env.unwrapped.console.screen)
    env.close()
    assert parvex.ENV_ID == "parvex/Console-v0"
    vector = gymnasium.make_vec("parvex/Console-v0", num_envs=3, cartridge=str(build.demo), observation="ram")
    assert isinstance(vector.unwrapped, parvex.VectorEnv) and vector.num_envs == 3
    observations, _ = vector.reset(seed=1)
    assert observations.shape == (3, 2048)


def test_rgb_array_rendering_is_the_last_frame(build):
    env = parvex.ParvexEnv(build.demo, render_mode="rgb_array", observation="ram")
    env.reset()
    env.step(1)
    frame = env.render()
    assert frame.shape == (240, 256, 3) and frame.dtype == np.uint8 and frame.any()
    assert np.array_equal(frame, env.console.screen)
    assert parvex.ParvexEnv(build.demo).render() is None
    with pytest.raises(ValueError):
        parvex.ParvexEnv(build.demo, render_mode="human")


def test_the_vector_environment_autoresets_on_the_next_step(build):
    n = 3
    env = parvex.VectorEnv(n, build.demo, actions=[0, parvex.RIGHT], frame_skip=2, max_episode_steps=4,
                           reward=lambda ram: float(ram[DEMO_SHIP_X]), observation="ram")
    observations, infos = env.reset(seed=5)
    assert observations.shape == (n, 2048) and list(infos["frame"]) == [0] * n
    fresh = observations[0].copy()
    history = [env.step(np.ones(n, dtype=np.int64)) for _ in range(9)]
    truncations = np.array([step[3] for step in history])
    # Steps 4 and 9 end episodes (4 steps each); step 5 is the reset, with reward 0.
    assert truncations[:, 0].tolist() == [False, False, False, True, False, False, False, False, True]
    observation, reward, terminated, truncated, info = history[4]
    assert (reward == 0).all() and not terminated.any() and not truncated.any()
    assert (info["frame"] == 0).all()
    assert np.array_equal(observation[0], fresh)
    assert (history[3][1] > 0).all()
    # After the reset the episode replays the first one exactly.
    for first, again in zip(history[0:4], history[5:9]):
        assert np.array_equal(first[0], again[0]) and np.array_equal(first[1], again[1])


def test_the_vector_environment_equals_separate_environments(build, gymnasium):
    n = 4
    actions = [0, parvex.RIGHT, parvex.LEFT | parvex.A]
    terminated = lambda ram: ram[DEMO_SHIP_X] > 150  # noqa: E731
    ours = parvex.VectorEnv(n, build.demo, actions=actions, frame_skip=3, terminated=terminated,
                            max_episode_steps=30, observation="grayscale", size=(84, 84))
    theirs = gymnasium.vector.SyncVectorEnv(
        [lambda: parvex.ParvexEnv(build.demo, actions=actions, frame_skip=3, terminated=terminated,
                                  max_episode_steps=30, observation="grayscale", size=(84, 84))] * n)
    assert ours.single_observation_space == theirs.single_observation_space
    assert ours.action_space == theirs.action_space
    a, _ = ours.reset(seed=0)
    b, _ = theirs.reset(seed=0)
    assert np.array_equal(a, b)
    rng = np.random.default_rng(7)
    ends = 0
    for _ in range(80):
        choice = rng.integers(0, 3, n)
        mine, theirs_ = ours.step(choice), theirs.step(choice)
        for got, expected in zip(mine[:4], theirs_[:4]):
            assert np.array_equal(got, expected)
        ends += int(mine[2].sum() + mine[3].sum())
    assert ends > n


WITHOUT_GYMNASIUM = r"""
import sys
sys.modules["gymnasium"] = None  # import gymnasium now fails
import numpy as np
import parvex
env = parvex.ParvexEnv(sys.argv[1], actions=[0, 1, 2], observation="grayscale", size=(84, 84))
vector = parvex.VectorEnv(2, sys.argv[1], actions=[0, 1, 2], observation="ram")
print(env.action_space, env.observation_space, vector.action_space, vector.observation_space, sep="\n")
env.action_space.seed(4)
print([int(env.action_space.sample()) for _ in range(8)])
sample = env.observation_space.sample()
assert sample.shape == (84, 84) and sample.dtype == np.uint8 and sample in env.observation_space
assert env.action_space.contains(2) and not env.action_space.contains(3)
observation, info = env.reset(seed=1)
assert observation in env.observation_space
assert len(env.step(1)) == 5
assert vector.step(vector.action_space.sample())[0].shape == (2, 2048)
try:
    parvex.register_envs()
except ImportError as error:
    print(error)
"""


def test_without_gymnasium_the_same_classes_work_and_spaces_print_alike(build, gymnasium, tmp_path):
    script = tmp_path / "without.py"
    script.write_text(WITHOUT_GYMNASIUM)
    environment = dict(os.environ)
    environment["PYTHONPATH"] = os.pathsep.join([str(pathlib.Path(parvex.__file__).parents[1])] + sys.path)
    done = subprocess.run([sys.executable, str(script), str(build.demo)], capture_output=True, text=True,
                          env=environment)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    from gymnasium.vector.utils import batch_space

    single = gymnasium.spaces.Discrete(3)
    assert lines[0] == str(single)
    assert lines[1] == str(gymnasium.spaces.Box(0, 255, (84, 84), np.uint8))
    assert lines[2] == str(batch_space(single, 2))
    assert lines[3] == str(batch_space(gymnasium.spaces.Box(0, 255, (2048,), np.uint8), 2))
    single.seed(4)
    assert lines[4] == str([int(single.sample()) for _ in range(8)])
    assert lines[5] == "this needs Gymnasium, which is not installed here: pip install 'parvex[gym]' " \
                       "(in a clone: pip install '.[gym]')"
