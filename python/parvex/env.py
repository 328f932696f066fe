"""ParvexEnv: one console as a Gymnasium environment. With Gymnasium installed it is a
gymnasium.Env (registered as "parvex/Console-v0"); without it the same class works alike."""

from __future__ import annotations

import os
from typing import Any, Callable, Dict, Optional, Sequence, Tuple, Union

import numpy as np

from . import spaces
from ._core import Console, Observer
from ._dependencies import optional

# Where Gymnasium is installed the environment is one of its own, as its vector wrappers,
# checkers and RLlib expect.
_Base: Any = getattr(optional("gymnasium"), "Env", object)

# Buttons as in __init__ (kept here too so this module stands alone).
_A, _B, _SELECT, _START, _UP, _DOWN, _LEFT, _RIGHT = (1 << bit for bit in range(8))

# A small default action set: nothing, the pad, and A and B with and without right.
DEFAULT_ACTIONS = (0, _RIGHT, _LEFT, _UP, _DOWN, _A, _B, _RIGHT | _A, _RIGHT | _B, _RIGHT | _A | _B, _START)

Cartridge = Union[str, "os.PathLike[str]", bytes, bytearray, memoryview]
Action = Union[int, Tuple[int, int], Sequence[int]]


def button_pairs(actions: Sequence[Action]) -> np.ndarray:
    """(port 1, port 2) button bytes per action, from bytes or pairs."""
    pairs = [(int(a), 0) if isinstance(a, (int, np.integer)) else tuple(int(b) for b in a) for a in actions]
    if not pairs or any(len(pair) != 2 or not all(0 <= int(b) <= 255 for b in pair) for pair in pairs):
        raise ValueError("actions are button bytes (0-255) or (port 1, port 2) pairs of them")
    return np.array(pairs, dtype=np.uint8)


def image_source(cartridge: Cartridge) -> Union[str, bytes]:
    """Bytes stay bytes; a path is kept and read again at every power-on."""
    if isinstance(cartridge, (bytes, bytearray, memoryview)):
        return bytes(cartridge)
    return os.fspath(cartridge)


def keep_play_options(env: Any, cartridge: Cartridge, actions: Sequence[Action], frame_skip: int,
                      reward: Optional[Callable[[np.ndarray], float]],
                      terminated: Optional[Callable[[np.ndarray], bool]], max_episode_steps: Optional[int],
                      render_mode: Optional[str]) -> None:
    """Checks the options every environment here shares (refused with the accepted values)
    and keeps them on `env`."""
    if frame_skip < 1:
        raise ValueError("frame_skip must be at least 1")
    if render_mode not in (None, "rgb_array"):
        raise ValueError(f"render_mode is None or 'rgb_array', not {render_mode!r}")
    env._image = image_source(cartridge)
    env._buttons = button_pairs(actions)
    env.frame_skip = frame_skip
    env._reward = reward or (lambda ram: 0.0)
    env._terminated = terminated or (lambda ram: False)
    env.max_episode_steps = max_episode_steps
    env.render_mode = render_mode


class ParvexEnv(_Base):
    """The Gymnasium interface over a cartridge.

    reset(seed=None, options=None) -> (observation, info): powers the console on afresh.
    step(action) -> (observation, reward, terminated, truncated, info): holds the buttons of
    `actions[action]` (a byte for port 1, or a (port 1, port 2) pair) for `frame_skip`
    frames, then asks `reward(ram)` and `terminated(ram)`; `truncated` is set after
    `max_episode_steps` steps.

    observation: "rgb" (240x256x3), "grayscale" (240x256) or "ram" (2048 bytes); `size`
    (height, width) shrinks the picture, e.g. observation="grayscale", size=(84, 84).
    Observations are new arrays, except with copy_observation=False, where the same
    read-only array is refilled each step (for full RGB, the console's own screen).
    render_mode="rgb_array": render() is the last frame, 240x256x3.
    The machine is deterministic: `seed` seeds the spaces and changes nothing in the game.
    """

    metadata = {"render_modes": ["rgb_array"], "render_fps": 60}

    def __init__(self, cartridge: Cartridge, actions: Sequence[Action] = DEFAULT_ACTIONS, frame_skip: int = 4,
                 reward: Optional[Callable[[np.ndarray], float]] = None,
                 terminated: Optional[Callable[[np.ndarray], bool]] = None,
                 max_episode_steps: Optional[int] = None, copy_observation: bool = True,
                 render_mode: Optional[str] = None, observation: str = "rgb",
                 size: Optional[Tuple[int, int]] = None) -> None:
        keep_play_options(self, cartridge, actions, frame_skip, reward, terminated, max_episode_steps, render_mode)
        self.actions = [tuple(int(b) for b in pair) for pair in self._buttons]
        self.copy_observation = copy_observation
        self.observer = Observer(observation, size)
        self._screen_view = observation == "rgb" and size is None and not copy_observation
        self.action_space = spaces.discrete(len(self.actions))
        self.observation_space = spaces.pixels(self.observer.shape)
        self.console = Console(self._image)
        self._buffer = np.zeros(self.observer.shape, np.uint8)
        self._view = self._buffer.view()
        self._view.flags.writeable = False
        self._steps = 0
        if _Base is object:
            self.np_random = np.random.default_rng()

    def _observation(self) -> np.ndarray:
        if self.copy_observation:
            return self.observer(self.console)
        if self._screen_view:
            return self.console.screen
        self.observer(self.console, self._buffer)
        return self._view

    def _info(self) -> Dict[str, Any]:
        return {"frame": self.console.frame}

    def reset(self, *, seed: Optional[int] = None,
              options: Optional[Dict[str, Any]] = None) -> Tuple[np.ndarray, Dict[str, Any]]:
        if _Base is not object:
            super().reset(seed=seed)
        elif seed is not None:
            self.np_random = np.random.default_rng(seed)
        self.console.load(self._image)
        self._steps = 0
        return self._observation(), self._info()

    def step(self, action: Any) -> Tuple[np.ndarray, float, bool, bool, Dict[str, Any]]:
        port1, port2 = self.actions[int(action)]
        self.console.step(port1, port2, frames=self.frame_skip)
        self._steps += 1
        ram = self.console.ram
        reward = float(self._reward(ram))
        terminated = bool(self._terminated(ram))
        truncated = self.max_episode_steps is not None and self._steps >= self.max_episode_steps
        return self._observation(), reward, terminated, truncated, self._info()

    def render(self) -> Any:
        if self.render_mode is None:
            return None
        return self.console.screen.copy()

    def close(self) -> None:
        pass
