"""VectorEnv: n consoles of one VectorConsole behind Gymnasium's vector interface, with its
next-step autoreset. With Gymnasium installed it is a gymnasium.vector.VectorEnv."""

from __future__ import annotations

from typing import Any, Callable, Dict, List, Optional, Sequence, Tuple, Union

import numpy as np

from . import spaces
from ._core import VectorConsole
from ._dependencies import optional
from .env import DEFAULT_ACTIONS, Action, Cartridge, keep_play_options

_gymnasium_vector = optional("gymnasium.vector")
_Base: Any = getattr(_gymnasium_vector, "VectorEnv", object)
_batch_space: Any = getattr(optional("gymnasium.vector.utils"), "batch_space", None)
# Gymnasium's name for the rule (an enum from 1.1 on).
_NEXT_STEP: Any = getattr(getattr(_gymnasium_vector, "AutoresetMode", None), "NEXT_STEP", "NextStep")


class VectorEnv(_Base):
    """num_envs copies of ParvexEnv stepped together on native threads.

    reset(seed=None, options=None) -> (observations, infos) powers every console on afresh.
    step(actions) -> (observations, rewards, terminations, truncations, infos): console i
    holds the buttons of `actions[i]` for `frame_skip` frames. Autoreset is Gymnasium's
    next-step rule: the step after console i's episode ended powers it on again instead,
    ignoring its action, and gives its first observation with reward 0 and neither flag.
    Observations are one (num_envs, ...) array, copied unless copy=False (then the
    VectorConsole's own array, rewritten by the next step). The other arguments are
    ParvexEnv's; `threads` sizes the pool (one per core by default).
    """

    metadata: Dict[str, Any] = {"render_modes": ["rgb_array"], "render_fps": 60, "autoreset_mode": _NEXT_STEP}

    def __init__(self, num_envs: int, cartridge: Cartridge, actions: Sequence[Action] = DEFAULT_ACTIONS,
                 frame_skip: int = 4, reward: Optional[Callable[[np.ndarray], float]] = None,
                 terminated: Optional[Callable[[np.ndarray], bool]] = None,
                 max_episode_steps: Optional[int] = None, observation: str = "rgb",
                 size: Optional[Tuple[int, int]] = None, copy: bool = True, threads: Optional[int] = None,
                 render_mode: Optional[str] = None) -> None:
        keep_play_options(self, cartridge, actions, frame_skip, reward, terminated, max_episode_steps, render_mode)
        self.num_envs = int(num_envs)
        self.copy = copy
        self.consoles = VectorConsole(self.num_envs, self._image, observation=observation, size=size,
                                      threads=threads)
        self.single_action_space = spaces.discrete(len(self._buttons))
        self.single_observation_space = spaces.pixels(self.consoles.observation_shape[1:])
        if _batch_space is not None:
            self.action_space = _batch_space(self.single_action_space, self.num_envs)
            self.observation_space = _batch_space(self.single_observation_space, self.num_envs)
        else:
            self.action_space = spaces.MultiDiscrete([len(self._buttons)] * self.num_envs)
            self.observation_space = spaces.Box(0, 255, self.consoles.observation_shape)
        self._steps = np.zeros(self.num_envs, dtype=np.int64)
        self._ended = np.zeros(self.num_envs, dtype=np.bool_)
        self._held = np.zeros((self.num_envs, 2), dtype=np.uint8)
        self.np_random = np.random.default_rng()

    def _observations(self) -> np.ndarray:
        observations = self.consoles.observations
        return observations.copy() if self.copy else observations

    def _infos(self) -> Dict[str, Any]:
        return {"frame": self.consoles.frames.astype(np.int64), "_frame": np.ones(self.num_envs, dtype=np.bool_)}

    def reset(self, *, seed: Union[int, List[Optional[int]], None] = None,
              options: Optional[Dict[str, Any]] = None) -> Tuple[np.ndarray, Dict[str, Any]]:
        if seed is not None:
            self.np_random = np.random.default_rng(seed if isinstance(seed, int) else None)
            if isinstance(seed, int):
                self.action_space.seed(seed)
        mask = None if options is None else options.get("reset_mask")
        for i in range(self.num_envs):
            if mask is None or mask[i]:
                self.consoles.load(i)
                self._steps[i] = 0
                self._ended[i] = False
        return self._observations(), self._infos()

    def step(self, actions: Any) -> Tuple[np.ndarray, np.ndarray, np.ndarray, np.ndarray, Dict[str, Any]]:
        actions = np.asarray(actions)
        if actions.shape != (self.num_envs,):
            raise ValueError(f"actions are {self.num_envs} action numbers")
        restarting = np.flatnonzero(self._ended)
        self._held[:] = self._buttons[actions]
        # A console whose episode ended is powered on again below; its frames here are lost.
        self.consoles.step(self._held, frames=self.frame_skip)
        self._steps += 1
        rewards = np.zeros(self.num_envs, dtype=np.float64)
        terminations = np.zeros(self.num_envs, dtype=np.bool_)
        ram = self.consoles.ram
        for i in range(self.num_envs):
            rewards[i] = float(self._reward(ram[i]))
            terminations[i] = bool(self._terminated(ram[i]))
        if self.max_episode_steps is None:
            truncations = np.zeros(self.num_envs, dtype=np.bool_)
        else:
            truncations = self._steps >= self.max_episode_steps
        for i in restarting.tolist():
            self.consoles.load(i)
            self._steps[i] = 0
            rewards[i] = 0.0
            terminations[i] = truncations[i] = False
        self._ended = terminations | truncations
        return self._observations(), rewards, terminations, truncations, self._infos()

    def render(self) -> Any:
        """The last frame of every console, (num_envs, 240, 256, 3)."""
        if self.render_mode is None:
            return None
        return np.stack([self.consoles.console(i).screen for i in range(self.num_envs)])

    def close(self, **kwargs: Any) -> None:
        self.closed = True
