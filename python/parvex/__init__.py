"""Parvex: the NTSC Nintendo Entertainment System emulator as a Python module.

    import parvex
    console = parvex.Console("build/roms/demo.nes")
    console.step(parvex.RIGHT | parvex.A, frames=120)
    picture, ram = console.screen, console.ram

Buttons are a byte per controller port, the bits in controller order. VectorConsole steps
many consoles on native threads in one call; ParvexEnv and VectorEnv are Gymnasium's
interfaces over them ("parvex/Console-v0" once Gymnasium is installed).
"""

from ._dependencies import missing

try:
    import numpy as _numpy  # noqa: F401  (the extension's arrays are NumPy's)
except ImportError as _error:
    raise missing("NumPy", "pip install numpy  (Debian's interpreter: apt-get install python3-numpy)") from _error
try:
    from ._core import (
        HEIGHT,
        RAM_SIZE,
        SAMPLES_PER_FRAME,
        WIDTH,
        Console,
        ImageError,
        MachineStopped,
        Observer,
        ParvexError,
        StateError,
        VectorConsole,
    )
except ImportError as _error:
    raise ImportError(
        "parvex's compiled part (parvex._core) is missing or does not match this Python: install the "
        "package with `pip install .` in the source tree, or build it with ./scripts/run.sh and use "
        f"PYTHONPATH=build/python with the interpreter it was built for ({_error})") from _error
from .env import ParvexEnv
from .vector import VectorEnv

A = 0x01
B = 0x02
SELECT = 0x04
START = 0x08
UP = 0x10
DOWN = 0x20
LEFT = 0x40
RIGHT = 0x80

_BUTTON_NAMES = {"a": A, "b": B, "select": SELECT, "start": START,
                 "up": UP, "down": DOWN, "left": LEFT, "right": RIGHT}


def buttons(text: str) -> int:
    """The button byte of 'right+a' style text (the runner's input scripts); '-' or '' is none."""
    if text in ("", "-"):
        return 0
    held = 0
    for name in text.lower().split("+"):
        if name not in _BUTTON_NAMES:
            raise ValueError(f"unknown button {name!r}")
        held |= _BUTTON_NAMES[name]
    return held


ENV_ID = "parvex/Console-v0"


def register_envs():
    """Registers ParvexEnv with Gymnasium as "parvex/Console-v0" (with VectorEnv as its vector
    form for gymnasium.make_vec). `import parvex` does this already when Gymnasium is installed."""
    try:
        import gymnasium
    except ImportError as error:
        raise missing("Gymnasium", "pip install 'parvex[gym]' (in a clone: pip install '.[gym]')") from error
    if ENV_ID not in gymnasium.registry:
        gymnasium.register(id=ENV_ID, entry_point="parvex.env:ParvexEnv",
                           vector_entry_point="parvex.vector:VectorEnv")


try:
    register_envs()
except ImportError:
    pass

__all__ = ["Console", "VectorConsole", "Observer", "ParvexEnv", "VectorEnv", "ParvexError", "ImageError",
           "MachineStopped", "StateError", "A", "B", "SELECT", "START", "UP", "DOWN", "LEFT", "RIGHT",
           "buttons", "register_envs", "ENV_ID", "WIDTH", "HEIGHT", "SAMPLES_PER_FRAME", "RAM_SIZE"]
