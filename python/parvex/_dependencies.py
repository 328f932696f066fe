"""Optional dependencies: found when installed, and errors that say how to install them."""

import importlib
from typing import Any


def missing(name: str, command: str) -> ImportError:
    """An ImportError naming the package and the command that installs it."""
    error = ImportError(f"this needs {name}, which is not installed here: {command}")
    error.name = name.lower()
    return error


def optional(module: str) -> Any:
    """The module when it is installed, else None."""
    try:
        return importlib.import_module(module)
    except ImportError:
        return None
