"""Hostile images, a program that stops and a console without a cartridge raise, with
the machine's reason; the process carries on and the machine stays as it was."""

import os
import subprocess
import sys

import pytest

import parvex


def header(prg_banks=1, chr_banks=1, flags6=0, flags7=0):
    return b"NES\x1a" + bytes([prg_banks, chr_banks, flags6, flags7]) + bytes(8)


def demo_with_mapper(image, mapper):
    flags = bytes([(image[6] & 0x0F) | (mapper & 0x0F) << 4, (image[7] & 0x0F) | (mapper & 0xF0)])
    return image[:6] + flags + image[8:]


HOSTILE = {
    "empty": lambda demo: b"",
    "not iNES": lambda demo: b"\x7fELF" + demo[4:],
    "header only": lambda demo: demo[:16],
    "program cut short": lambda demo: demo[: 16 + 16384 - 1],
    "no program banks": lambda demo: header(prg_banks=0) + demo[16:],
    "more banks than the file": lambda demo: header(prg_banks=64, chr_banks=255) + demo[16:],
}


@pytest.mark.parametrize("make", HOSTILE.values(), ids=HOSTILE.keys())
def test_refused_images_raise_the_reason(build, make):
    with pytest.raises(parvex.ImageError) as raised:
        parvex.Console(make(build.demo.read_bytes()))
    assert str(raised.value) == "not an iNES image"
    assert raised.value.path is None and raised.value.reason == str(raised.value)


# (where the file is, what it holds or None for no file) -> the reason.
FILES = {
    "missing": ("nosuch.nes", None, "No such file or directory"),
    "directory": ("folder", "directory", "Is a directory"),
    "text": ("x.nes", lambda demo: b"hello\n", "not an iNES image"),
    "not iNES": ("elf.nes", lambda demo: b"\x7fELF" + demo[4:], "not an iNES image"),
    "program cut short": ("short.nes", lambda demo: demo[: 16 + 16384 - 1], "not an iNES image"),
    "unsupported mapper": ("mmc5.nes", lambda demo: demo_with_mapper(demo, 5), "unsupported mapper 5"),
}


@pytest.mark.parametrize("name, content, reason", FILES.values(), ids=FILES.keys())
def test_a_refused_file_names_its_path_and_the_reason(build, tmp_path, name, content, reason):
    path = tmp_path / name
    if content == "directory":
        path.mkdir()
    elif content is not None:
        path.write_bytes(content(build.demo.read_bytes()))
    for make in (parvex.Console, lambda path: parvex.VectorConsole(2, path), parvex.ParvexEnv):
        with pytest.raises(parvex.ImageError) as raised:
            make(path)
        assert str(raised.value) == f"{path}: {reason}"
        assert (raised.value.path, raised.value.reason) == (str(path), reason)


def test_a_missing_dependency_names_its_install_command(build, tmp_path):
    script = tmp_path / "no_numpy.py"
    script.write_text("import sys\nsys.modules['numpy'] = None\nimport parvex\n")
    environment = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    done = subprocess.run([sys.executable, str(script)], capture_output=True, text=True, env=environment)
    assert done.returncode == 1
    assert "ImportError: this needs NumPy, which is not installed here: pip install numpy" in done.stderr


@pytest.mark.parametrize("mapper", [5, 69, 255])
def test_an_unsupported_mapper_raises_the_reason(build, mapper):
    console = parvex.Console()
    with pytest.raises(parvex.ImageError) as raised:
        console.load(demo_with_mapper(build.demo.read_bytes(), mapper))
    assert str(raised.value) == f"unsupported mapper {mapper}"
    assert raised.value.path is None and raised.value.reason == str(raised.value)
    assert not console.loaded


def test_a_refused_image_leaves_the_running_machine_as_it_was(build):
    console = parvex.Console(build.demo)
    undisturbed = parvex.Console(build.demo)
    console.step(parvex.RIGHT, frames=30)
    undisturbed.step(parvex.RIGHT, frames=30)
    for image in (b"", demo_with_mapper(build.demo.read_bytes(), 5)):
        with pytest.raises(parvex.ImageError):
            console.load(image)
    console.step(parvex.A, frames=30)
    undisturbed.step(parvex.A, frames=30)
    assert console.frame == 60
    assert console.frame_hash == undisturbed.frame_hash


def test_an_invalid_opcode_raises_and_leaves_the_machine_stopped(build):
    console = parvex.Console(build.invalid_opcode)
    message = "ERROR!!! Invalid opcode value: $04"
    with pytest.raises(parvex.MachineStopped, match=message.replace("$", r"\$")):
        console.step(frames=5)
    assert console.stopped
    assert console.frame == 1
    assert message in console.take_messages()
    # Stopped it stays, reset or not; another image starts afresh.
    console.reset()
    with pytest.raises(parvex.MachineStopped, match="Invalid opcode"):
        console.step()
    assert console.frame == 1
    console.load(build.demo)
    assert not console.stopped
    console.step()


def test_a_console_without_a_cartridge_raises(build):
    console = parvex.Console()
    for action in (console.step, console.reset, lambda: console.ram):
        with pytest.raises(parvex.ParvexError, match="no cartridge loaded"):
            action()


@pytest.mark.parametrize("port1, port2, frames", [(256, 0, 1), (0, -1, 1), (0, 0, -1)])
def test_out_of_range_arguments_raise(build, port1, port2, frames):
    console = parvex.Console(build.demo)
    with pytest.raises(ValueError):
        console.step(port1, port2, frames)
