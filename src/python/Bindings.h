#pragma once
// What the parts of the `parvex._core` extension share: its exceptions, the way it takes
// images and bytes from Python, and long runs that still notice Ctrl-C.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "python/Observation.h"

namespace parvex {
class LibraryMachine;
}

namespace parvex::python {

namespace py = pybind11;
using parvex::Observation;

struct ParvexError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct MachineStopped : ParvexError {
    using ParvexError::ParvexError;
};
struct StateError : ParvexError {
    using ParvexError::ParvexError;
};
// A refused image: `path` when it came from a file, and the loader's reason.
struct ImageError : ParvexError {
    ImageError(std::optional<std::string> from, const std::string& why);
    std::optional<std::string> path;
    std::string reason;
};

// Registers the exceptions in the module; the kinds derive from ParvexError.
void registerErrors(py::module_& module);

// A view that lives off `owner` and cannot be written through.
py::array readOnlyView(py::dtype dtype, std::vector<py::ssize_t> shape, const void* data, py::handle owner);

// The bytes of any bytes-like object, made contiguous (a strided view is copied in order).
std::string bytesOf(const py::object& data);
bool isBytesLike(const py::object& data);

// An image as the caller gave it: its bytes, or the path of its file.
struct Image {
    std::optional<std::string> bytes;
    std::string path;
};
Image imageOf(const py::object& cartridge);
// Powers on a fresh machine with the image, without the GIL; raises ImageError when the
// image is refused (the machine then carries on as it was).
void loadImage(LibraryMachine& machine, const Image& image);

// Calls `run(frames)` for `total` frames without the GIL. On the main thread, where
// Python handles signals, it runs in slices and looks for a pending signal between them,
// so Ctrl-C raises KeyboardInterrupt in a long run. False (with the GIL held and
// Python's error set) when a signal handler raised; the frames run so far stay run.
template <typename Run>
bool runInterruptibly(uint64_t total, Run&& run);

bool onMainThread();
constexpr uint64_t framesBetweenSignalChecks = 60;

template <typename Run>
bool runInterruptibly(uint64_t total, Run&& run) {
    const uint64_t slice = onMainThread() ? framesBetweenSignalChecks : total;
    uint64_t left = total;
    do {
        const uint64_t frames = left < slice ? left : slice;
        bool carryOn = false;
        {
            py::gil_scoped_release unlocked;
            carryOn = run(frames);
        }
        left -= frames;
        if (!carryOn) return true;
        if (left > 0 && PyErr_CheckSignals() != 0) return false;
    } while (left > 0);
    return true;
}

// The observation of a kind ("rgb", "grayscale", "ram") and size (None, or (height,
// width) to shrink the picture to); ValueError for anything else.
Observation observationOf(const std::string& kind, const py::object& size);
// Its shape as NumPy gives it: (h, w, 3), (h, w) or (2048,).
std::vector<py::ssize_t> shapeOf(const Observation& observation);

void bindObserver(py::module_& module);
void bindVectorConsole(py::module_& module);

}  // namespace parvex::python
