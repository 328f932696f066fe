"""Finds the build whose module, runner and cartridges the tests use: $PARVEX_BUILD_DIR,
or build/ beside the sources."""

import os
import pathlib
import sys

import pytest

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
BUILD_DIR = pathlib.Path(os.environ.get("PARVEX_BUILD_DIR", SOURCE_DIR / "build")).resolve()
sys.path.insert(0, str(BUILD_DIR / "python"))


class Build:
    runner = BUILD_DIR / "parvex-run"
    demo = BUILD_DIR / "roms" / "demo.nes"
    demo_tone = BUILD_DIR / "roms" / "demo_tone.nes"
    input_echo = BUILD_DIR / "tests" / "python" / "py_input_echo.nes"
    invalid_opcode = BUILD_DIR / "tests" / "python" / "py_invalid_opcode.nes"
    battery_counter = BUILD_DIR / "tests" / "battery" / "battery_counter.nes"


@pytest.fixture(scope="session")
def build():
    for path in (Build.runner, Build.demo, Build.input_echo, Build.invalid_opcode):
        assert path.exists(), f"{path} is missing: build {BUILD_DIR} first"
    return Build
