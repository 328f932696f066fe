"""A Gymnasium-style environment over one Console, usable without Gymnasium installed."""

import os

import numpy as np

from ._core import HEIGHT, WIDTH, Console

# Buttons as in __init__ (kept here too so this module stands alone).
_A, _B, _SELECT, _START, _UP, _DOWN, _LEFT, _RIGHT = (1 << bit for bit in range(8))

# A small default action set: nothing, the pad, and A and B with and without right.
DEFAULT_ACTIONS = (0, _RIGHT, _LEFT, _UP, _DOWN, _A, _B, _RIGHT | _A, _RIGHT | _B, _RIGHT | _A | _B, _START)


class _Discrete:
    """Stands in for gymnasium.spaces.Discrete when Gymnasium is not installed."""

    def __init__(self, n):
        self.n = n
        self.shape = ()
        self.dtype = np.int64

    def contains(self, x):
        return isinstance(x, (int, np.integer)) and 0 <= int(x) < self.n

    def sample(self, rng=None):
        return int((rng or np.random.default_rng()).integers(self.n))


class _Box:
    """Stands in for gymnasium.spaces.Box of uint8 pixels."""

    def __init__(self, shape):
        self.shape = shape
        self.dtype = np.uint8
        self.low, self.high = 0, 255

    def contains(self, x):
        return isinstance(x, np.ndarray) and x.shape == self.shape and x.dtype == self.dtype


try:
    # Where Gymnasium is installed the environment is one of its own, as its vector
    # wrappers and RLlib expect; nothing here needs it.
    from gymnasium import Env as _Base
except ImportError:
    _Base = object


def _spaces(action_count):
    try:
        from gymnasium import spaces
    except ImportError:
        return _Discrete(action_count), _Box((HEIGHT, WIDTH, 3))
    return spaces.Discrete(action_count), spaces.Box(0, 255, (HEIGHT, WIDTH, 3), np.uint8)


class ParvexEnv(_Base):
    """The Gymnasium interface over a cartridge.

    reset(seed=None, options=None) -> (observation, info): powers the console on afresh.
    step(action) -> (observation, reward, terminated, truncated, info): holds the buttons of
    `actions[action]` on port 1 for `frame_skip` frames, then asks `reward(ram)` and
    `terminated(ram)`; `truncated` is set after `max_episode_steps` steps.

    actions: button bytes, one per action (ports 1 and 2 as a pair to drive both).
    The observation is the 240x256x3 RGB frame, copied unless copy_observation=False, in which
    case it is the console's read-only view that the next step rewrites.
    The machine is deterministic: `seed` is accepted and changes nothing.
    """

    metadata = {"render_modes": ["rgb_array"], "render_fps": 60}

    def __init__(self, cartridge, actions=DEFAULT_ACTIONS, frame_skip=4, reward=None, terminated=None,
                 max_episode_steps=None, copy_observation=True, render_mode=None):
        if frame_skip < 1:
            raise ValueError("frame_skip must be at least 1")
        if isinstance(cartridge, (bytes, bytearray, memoryview)):
            self._image = bytes(cartridge)
        else:
            with open(os.fspath(cartridge), "rb") as file:
                self._image = file.read()
        self.actions = [tuple(a) if isinstance(a, (tuple, list)) else (int(a), 0) for a in actions]
        self.frame_skip = frame_skip
        self._reward = reward or (lambda ram: 0.0)
        self._terminated = terminated or (lambda ram: False)
        self.max_episode_steps = max_episode_steps
        self.copy_observation = copy_observation
        self.render_mode = render_mode
        self.action_space, self.observation_space = _spaces(len(self.actions))
        self.console = Console(self._image)
        self._steps = 0

    def _observation(self):
        screen = self.console.screen
        return screen.copy() if self.copy_observation else screen

    def _info(self):
        return {"frame": self.console.frame}

    def reset(self, seed=None, options=None):
        if _Base is not object:
            super().reset(seed=seed)
        self.console.load(self._image)
        self._steps = 0
        return self._observation(), self._info()

    def step(self, action):
        port1, port2 = self.actions[action]
        self.console.step(port1, port2, frames=self.frame_skip)
        self._steps += 1
        ram = self.console.ram
        reward = float(self._reward(ram))
        terminated = bool(self._terminated(ram))
        truncated = self.max_episode_steps is not None and self._steps >= self.max_episode_steps
        return self._observation(), reward, terminated, truncated, self._info()

    def render(self):
        return self.console.screen.copy()

    def close(self):
        pass
