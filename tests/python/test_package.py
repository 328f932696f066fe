"""The package as pip makes it: the wheel installs into a clean venv and runs there, it
ships its stubs and py.typed, and the stubs agree with the module."""

import ast
import os
import pathlib
import re
import subprocess
import sys
import zipfile

import pytest

import parvex
from conftest import INSTALLED, optional

PACKAGE_DIR = pathlib.Path(parvex.__file__).resolve().parent


def the_wheel():
    wheel = os.environ.get("PARVEX_WHEEL")
    if not wheel:
        if INSTALLED:
            pytest.fail("PARVEX_WHEEL names the wheel scripts/test.sh built")
        pytest.skip("needs PARVEX_WHEEL=a wheel made by `pip wheel .` (scripts/test.sh sets it)")
    return pathlib.Path(wheel)


def test_the_wheel_holds_the_module_its_stubs_and_its_metadata():
    with zipfile.ZipFile(the_wheel()) as wheel:
        names = set(wheel.namelist())
        metadata = next(wheel.read(name).decode() for name in names if name.endswith(".dist-info/METADATA"))
    for name in ("__init__.py", "env.py", "vector.py", "spaces.py", "_core.pyi", "py.typed"):
        assert f"parvex/{name}" in names
    assert any(name.startswith("parvex/_core.") and name.endswith(".so") for name in names)
    assert not any(name.endswith((".nes", ".cpp", ".h")) for name in names)
    assert "Requires-Dist: numpy" in metadata
    assert "Provides-Extra: gym" in metadata and "Requires-Python: >=3.9" in metadata


def test_the_wheel_installs_into_a_clean_venv_and_runs(build, tmp_path):
    wheel = the_wheel()
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--without-pip", str(venv)], check=True)
    python = venv / "bin" / "python"
    subprocess.run([sys.executable, "-m", "pip", "--python", str(python), "install", "-q", str(wheel)], check=True)
    program = ("import sys, parvex; c = parvex.Console(sys.argv[1]); c.step(parvex.RIGHT, frames=60); "
               "print(f'{c.frame_hash:016x}', parvex.__file__)")
    done = subprocess.run([str(python), "-c", program, str(build.demo)], capture_output=True, text=True,
                          check=True, cwd=tmp_path, env={"PATH": os.environ.get("PATH", "")})
    frame_hash, where = done.stdout.split()
    assert pathlib.Path(where).is_relative_to(venv)
    script = tmp_path / "right.txt"
    script.write_text("0 right\n")
    runner = subprocess.run([str(build.runner), "--frames", "60", "--hash", "--input", str(script), str(build.demo)],
                            capture_output=True, text=True, check=True).stdout
    assert f"frame-hash {frame_hash}" in runner


def test_the_module_under_test_is_the_one_asked_for():
    from conftest import BUILD_DIR

    if INSTALLED:
        assert "site-packages" in PACKAGE_DIR.parts
    else:
        assert PACKAGE_DIR == BUILD_DIR / "python" / "parvex"
    assert (PACKAGE_DIR / "py.typed").exists() and (PACKAGE_DIR / "_core.pyi").exists()


def test_the_stubs_agree_with_the_module(tmp_path):
    optional("mypy", "pip install mypy")
    allowlist = pathlib.Path(__file__).with_name("stubtest-allowlist.txt")
    config = pathlib.Path(__file__).with_name("stubtest-mypy.ini")
    environment = dict(os.environ)
    if not INSTALLED:
        # mypy finds an installed package itself, and refuses site-packages on MYPYPATH.
        environment.update(MYPYPATH=str(PACKAGE_DIR.parent), PYTHONPATH=str(PACKAGE_DIR.parent))
    done = subprocess.run([sys.executable, "-m", "mypy.stubtest", "parvex", "--allowlist", str(allowlist),
                           "--mypy-config-file", str(config)],
                          capture_output=True, text=True, env=environment, cwd=tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr


def stub_parameters():
    """{(class, method): parameter names} of the extension's stub."""
    tree = ast.parse((PACKAGE_DIR / "_core.pyi").read_text())
    found = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            for item in node.body:
                if isinstance(item, ast.FunctionDef) and not item.decorator_list:
                    arguments = item.args.posonlyargs + item.args.args + item.args.kwonlyargs
                    found[(node.name, item.name)] = [argument.arg for argument in arguments]
    return found


def test_the_stubs_name_the_parameters_the_module_takes():
    """pybind11 writes each function's signature as the first line of its docstring, which
    stubtest cannot read."""
    checked = 0
    for (class_name, method), names in stub_parameters().items():
        doc = getattr(getattr(parvex._core, class_name), method).__doc__ or ""
        match = re.match(rf"{method}\((.*?)\)( -> |$)", doc.strip().splitlines()[0] if doc.strip() else "")
        if method == "__init__":
            match = re.search(r"__init__\((.*?)\) -> None", doc)
        assert match, f"{class_name}.{method}: {doc!r}"
        given = [part.split(":")[0].strip().lstrip("*") for part in re.split(r",\s*(?![^\[]*\])", match.group(1))]
        assert [name for name in given if name] == names, f"{class_name}.{method}"
        checked += 1
    assert checked >= 15
