"""The action and observation spaces: Gymnasium's own when it is installed, otherwise
stand-ins that print, sample, seed and check membership the way Gymnasium's do."""

from __future__ import annotations

from typing import Any, Optional, Sequence, Tuple

import numpy as np

from ._dependencies import optional

_gymnasium_spaces = optional("gymnasium.spaces")


class Space:
    """What the stand-ins share with gymnasium.spaces.Space: a shape, a dtype and a
    generator that `seed` makes repeatable."""

    def __init__(self, shape: Tuple[int, ...], dtype: Any, seed: Optional[int] = None) -> None:
        self.shape = shape
        self.dtype = np.dtype(dtype)
        self._np_random: Optional[np.random.Generator] = None
        if seed is not None:
            self.seed(seed)

    @property
    def np_random(self) -> np.random.Generator:
        if self._np_random is None:
            self.seed()
        assert self._np_random is not None
        return self._np_random

    def seed(self, seed: Optional[int] = None) -> list:
        sequence = np.random.SeedSequence(seed)
        self._np_random = np.random.Generator(np.random.PCG64(sequence))
        return [sequence.entropy if seed is None else seed]

    def __contains__(self, x: Any) -> bool:
        return self.contains(x)

    def contains(self, x: Any) -> bool:
        raise NotImplementedError


class Discrete(Space):
    """One of n actions, 0 to n-1."""

    def __init__(self, n: int, seed: Optional[int] = None) -> None:
        super().__init__((), np.int64, seed)
        self.n = np.int64(n)
        self.start = np.int64(0)

    def sample(self) -> np.int64:
        return np.int64(self.np_random.integers(self.n))

    def contains(self, x: Any) -> bool:
        if isinstance(x, np.ndarray) and x.shape == () and np.issubdtype(x.dtype, np.integer):
            x = x.item()
        return isinstance(x, (int, np.integer)) and not isinstance(x, bool) and bool(0 <= int(x) < self.n)

    def __repr__(self) -> str:
        return f"Discrete({self.n})"

    def __eq__(self, other: object) -> bool:
        return isinstance(other, Discrete) and self.n == other.n


class MultiDiscrete(Space):
    """One action per console, console i choosing from nvec[i]."""

    def __init__(self, nvec: Sequence[int], seed: Optional[int] = None) -> None:
        self.nvec = np.array(nvec, dtype=np.int64)
        super().__init__(self.nvec.shape, np.int64, seed)

    def sample(self) -> np.ndarray:
        return (self.np_random.random(self.nvec.shape) * self.nvec).astype(self.dtype)

    def contains(self, x: Any) -> bool:
        x = np.asarray(x)
        return (x.shape == self.shape and np.issubdtype(x.dtype, np.integer) and bool(np.all(x >= 0))
                and bool(np.all(x < self.nvec)))

    def __repr__(self) -> str:
        return f"MultiDiscrete({self.nvec})"

    def __eq__(self, other: object) -> bool:
        return isinstance(other, MultiDiscrete) and np.array_equal(self.nvec, other.nvec)


class Box(Space):
    """Arrays of bytes, each 0 to 255: pictures and RAM."""

    def __init__(self, low: int, high: int, shape: Tuple[int, ...], dtype: Any = np.uint8,
                 seed: Optional[int] = None) -> None:
        super().__init__(tuple(shape), dtype, seed)
        self.low = np.full(self.shape, low, dtype=self.dtype)
        self.high = np.full(self.shape, high, dtype=self.dtype)

    def sample(self) -> np.ndarray:
        return self.np_random.integers(self.low, self.high.astype(np.int64) + 1, self.shape).astype(self.dtype)

    def contains(self, x: Any) -> bool:
        return (isinstance(x, np.ndarray) and x.shape == self.shape and x.dtype == self.dtype
                and bool(np.all(x >= self.low)) and bool(np.all(x <= self.high)))

    def __repr__(self) -> str:
        return f"Box({self.low.flat[0]}, {self.high.flat[0]}, {self.shape}, {self.dtype})"

    def __eq__(self, other: object) -> bool:
        return (isinstance(other, Box) and self.shape == other.shape and self.dtype == other.dtype
                and np.array_equal(self.low, other.low) and np.array_equal(self.high, other.high))


def discrete(n: int) -> Any:
    """Gymnasium's Discrete(n) where it is installed, else the stand-in."""
    return _gymnasium_spaces.Discrete(n) if _gymnasium_spaces else Discrete(n)


def multi_discrete(nvec: Sequence[int]) -> Any:
    return _gymnasium_spaces.MultiDiscrete(list(nvec)) if _gymnasium_spaces else MultiDiscrete(nvec)


def pixels(shape: Tuple[int, ...]) -> Any:
    """A box of uint8 values 0-255 of this shape."""
    if _gymnasium_spaces:
        return _gymnasium_spaces.Box(0, 255, shape, np.uint8)
    return Box(0, 255, shape, np.uint8)
