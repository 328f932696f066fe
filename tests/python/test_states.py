"""States: save_state and parvex-run's state files are one format, and a state moved
between the module and the runner in either direction continues identically; refused
states raise and leave the machine as it was."""

import subprocess

import numpy as np
import pytest

import parvex
from runs import held_buttons, run_with_module, run_with_runner, script_text

BEFORE = [(0, 1, "right+a"), (40, 2, "b"), (70, 1, "start")]
AFTER = [(0, 1, "left+b"), (25, 2, "-"), (50, 1, "up+a")]


def test_a_state_saved_in_python_continues_in_parvex_run_as_in_python(build, tmp_path):
    console = parvex.Console(build.demo)
    run_with_module(console, 100, BEFORE)
    state = tmp_path / "python.state"
    state.write_bytes(console.save_state())
    expected = run_with_module(console, 80, AFTER)
    got_hash, got_wav, _ = run_with_runner(build.runner, build.demo, 80, AFTER, tmp_path,
                                           extra=("--load-state", str(state)))
    assert (got_hash, got_wav) == expected


def test_a_state_saved_by_parvex_run_continues_in_python_as_in_one_run(build, tmp_path):
    state = tmp_path / "runner.state"
    script = tmp_path / "before.txt"
    script.write_text(script_text(BEFORE))
    subprocess.run([str(build.runner), "--frames", "100", "--input", str(script), "--save-state", str(state),
                    str(build.demo)], capture_output=True, check=True)
    straight = parvex.Console(build.demo)
    run_with_module(straight, 100, BEFORE)
    assert state.read_bytes() == straight.save_state()

    console = parvex.Console(build.demo)
    console.load_state(state.read_bytes())
    assert run_with_module(console, 80, AFTER) == run_with_module(straight, 80, AFTER)
    assert np.array_equal(console.ram, straight.ram)


def test_a_restored_state_replays_the_same_frames(build):
    console = parvex.Console(build.demo)
    console.step(parvex.RIGHT | parvex.A, frames=120)
    ram = console.ram
    state, saved_ram = console.save_state(), ram.copy()
    first = run_with_module(console, 60, AFTER)
    ram[:] = 0
    console.load_state(bytearray(state))
    assert np.array_equal(ram, saved_ram)
    assert run_with_module(console, 60, AFTER) == first


def corrupt(state, offset):
    damaged = bytearray(state)
    damaged[offset] ^= 0x01
    return bytes(damaged)


HOSTILE = {
    "empty": lambda state, other: b"",
    "magic only": lambda state, other: state[:8],
    "header only": lambda state, other: state[:24],
    "cut short": lambda state, other: state[:-1],
    "half": lambda state, other: state[: len(state) // 2],
    "a byte past the end": lambda state, other: state + b"\0",
    "other magic": lambda state, other: b"X" + state[1:],
    "other version": lambda state, other: state[:8] + b"\x63\0\0\0" + state[12:],
    "damaged payload": lambda state, other: corrupt(state, len(state) // 2),
    "damaged checksum": lambda state, other: corrupt(state, len(state) - 1),
    "another cartridge": lambda state, other: other,
    "an image, not a state": lambda state, other: b"NES\x1a" + bytes(60),
}


@pytest.mark.parametrize("make", HOSTILE.values(), ids=HOSTILE.keys())
def test_refused_states_raise_and_leave_the_machine_as_it_was(build, make):
    other = parvex.Console(build.input_echo)
    other.step(frames=5)
    console = parvex.Console(build.demo)
    undisturbed = parvex.Console(build.demo)
    for machine in (console, undisturbed):
        machine.step(parvex.RIGHT, frames=50)
    with pytest.raises(parvex.StateError) as raised:
        console.load_state(make(console.save_state(), other.save_state()))
    assert str(raised.value)
    for machine in (console, undisturbed):
        machine.step(parvex.A, frames=20)
    assert console.frame_hash == undisturbed.frame_hash
    assert np.array_equal(console.ram, undisturbed.ram)
    assert np.array_equal(console.samples, undisturbed.samples)


def test_a_state_of_a_stopped_machine_stays_stopped(build):
    console = parvex.Console(build.invalid_opcode)
    with pytest.raises(parvex.MachineStopped):
        console.step()
    stopped = console.save_state()
    fresh = parvex.Console(build.invalid_opcode)
    fresh.load_state(stopped)
    assert fresh.stopped
    with pytest.raises(parvex.MachineStopped):
        fresh.step()


def test_states_need_a_cartridge():
    console = parvex.Console()
    with pytest.raises(parvex.ParvexError, match="no cartridge loaded"):
        console.save_state()
    with pytest.raises(parvex.ParvexError, match="no cartridge loaded"):
        console.load_state(b"PVXSTATE")
