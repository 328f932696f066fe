"""Parvex: the NTSC Nintendo Entertainment System emulator as a Python module.

    import parvex
    console = parvex.Console("build/roms/demo.nes")
    console.step(parvex.RIGHT | parvex.A, frames=120)
    picture, ram = console.screen, console.ram

Buttons are a byte per controller port, the bits in controller order.
"""

from ._core import (
    HEIGHT,
    RAM_SIZE,
    SAMPLES_PER_FRAME,
    WIDTH,
    Console,
    ImageError,
    MachineStopped,
    ParvexError,
    StateError,
)
from .env import ParvexEnv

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


def buttons(text):
    """The button byte of 'right+a' style text (the runner's input scripts); '-' or '' is none."""
    if text in ("", "-"):
        return 0
    held = 0
    for name in text.lower().split("+"):
        if name not in _BUTTON_NAMES:
            raise ValueError(f"unknown button {name!r}")
        held |= _BUTTON_NAMES[name]
    return held


__all__ = ["Console", "ParvexEnv", "ParvexError", "ImageError", "MachineStopped", "StateError",
           "A", "B", "SELECT", "START", "UP", "DOWN", "LEFT", "RIGHT", "buttons",
           "WIDTH", "HEIGHT", "SAMPLES_PER_FRAME", "RAM_SIZE"]
