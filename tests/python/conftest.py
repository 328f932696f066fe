"""Finds the build whose runner and cartridges the tests use: $PARVEX_BUILD_DIR, or build/
beside the sources. The module comes from that build's python/ folder, or, with
PARVEX_INSTALLED=1, from wherever the interpreter has it installed (scripts/test.sh
installs the wheel into its venv)."""

import importlib
import os
import pathlib
import sys

import pytest

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
BUILD_DIR = pathlib.Path(os.environ.get("PARVEX_BUILD_DIR", SOURCE_DIR / "build")).resolve()
INSTALLED = os.environ.get("PARVEX_INSTALLED") == "1"
if not INSTALLED:
    sys.path.insert(0, str(BUILD_DIR / "python"))


class Build:
    runner = BUILD_DIR / "parvex-run"
    demo = BUILD_DIR / "roms" / "demo.nes"
    demo_tone = BUILD_DIR / "roms" / "demo_tone.nes"
    input_echo = BUILD_DIR / "tests" / "python" / "py_input_echo.nes"
    invalid_opcode = BUILD_DIR / "tests" / "python" / "py_invalid_opcode.nes"
    battery_counter = BUILD_DIR / "tests" / "python" / "py_battery_counter.nes"


@pytest.fixture(scope="session")
def build():
    for path in (Build.runner, Build.demo, Build.input_echo, Build.invalid_opcode, Build.battery_counter):
        assert path.exists(), f"{path} is missing: build {BUILD_DIR} first"
    return Build


def optional(module, command):
    """The module, or a skip naming its install command. The venv of scripts/test.sh has
    every optional package, so there a missing one fails instead."""
    if INSTALLED:
        return importlib.import_module(module)
    return pytest.importorskip(module, reason=f"needs {module}: {command}")


@pytest.fixture(scope="session")
def gymnasium():
    return optional("gymnasium", "pip install 'parvex[gym]'")


@pytest.fixture(scope="session")
def ray():
    return optional("ray", "pip install ray")
