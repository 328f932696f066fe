"""Battery RAM: the console's battery_ram, save_battery and load_battery hold the raw
bytes of parvex-run's --battery files, so a battery file moves between the two."""

import subprocess

import pytest

import parvex


def count_in(ram):
    count = ram[0] | ram[1] << 8
    assert count ^ (ram[2] | ram[3] << 8) == 0xFFFF
    return count


def test_a_battery_file_moves_between_the_runner_and_the_module(build, tmp_path):
    battery = tmp_path / "counter.sav"
    subprocess.run([str(build.runner), "--frames", "10", "--battery", str(battery), str(build.battery_counter)],
                   capture_output=True, check=True)
    after_runner = battery.read_bytes()
    assert len(after_runner) == 8192

    console = parvex.Console(build.battery_counter)
    console.load_battery(after_runner)
    assert console.save_battery() == after_runner
    console.step(frames=10)
    saved = console.save_battery()
    assert count_in(saved) == 2 * count_in(after_runner)
    assert bytes(console.battery_ram) == saved

    battery.write_bytes(saved)
    subprocess.run([str(build.runner), "--frames", "10", "--battery", str(battery), str(build.battery_counter)],
                   capture_output=True, check=True)
    assert count_in(battery.read_bytes()) == 3 * count_in(after_runner)


def test_battery_ram_is_a_writable_view(build):
    console = parvex.Console(build.battery_counter)
    console.battery_ram[100] = 0x5A
    assert console.save_battery()[100] == 0x5A


@pytest.mark.parametrize("size", [0, 8191, 8193])
def test_bytes_of_another_size_are_refused_and_change_nothing(build, size):
    console = parvex.Console(build.battery_counter)
    console.step(frames=5)
    before = console.save_battery()
    with pytest.raises(parvex.ParvexError, match=f"{size} bytes where the battery RAM has 8192"):
        console.load_battery(b"\x01" * size)
    assert console.save_battery() == before


def test_a_cartridge_without_battery_ram_has_none(build):
    console = parvex.Console(build.demo)
    assert console.battery_ram is None
    with pytest.raises(parvex.ParvexError, match="no battery RAM"):
        console.save_battery()
    with pytest.raises(parvex.ParvexError, match="no battery RAM"):
        console.load_battery(b"")
