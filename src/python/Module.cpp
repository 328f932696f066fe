// The `parvex._core` extension: LibraryMachine as `parvex.Console`, its failures as
// Python exceptions, its picture, samples and RAM as NumPy arrays over its own memory.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>

#include "python/LibraryMachine.h"

namespace py = pybind11;
using parvex::FrameCapture;
using parvex::LibraryMachine;
using parvex::SampleCapture;

namespace {

struct ParvexError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct ImageError : ParvexError {
    using ParvexError::ParvexError;
};
struct MachineStopped : ParvexError {
    using ParvexError::ParvexError;
};
struct StateError : ParvexError {
    using ParvexError::ParvexError;
};

// A view that lives off `owner` and cannot be written through.
py::array readOnlyView(py::dtype dtype, std::vector<py::ssize_t> shape, const void* data, py::handle owner) {
    py::array view(std::move(dtype), std::move(shape), {}, data, owner);
    py::detail::array_proxy(view.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return view;
}

// The bytes of any bytes-like object, made contiguous (a strided view is copied in order).
std::string bytesOf(const py::object& data) {
    PyObject* bytes = PyBytes_FromObject(data.ptr());
    if (bytes == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::bytes>(bytes);
}

bool isBytesLike(const py::object& data) {
    return py::isinstance<py::bytes>(data) || py::isinstance<py::bytearray>(data) ||
           py::isinstance<py::memoryview>(data);
}

void load(LibraryMachine& machine, const py::object& cartridge) {
    std::string reason;
    bool loaded = false;
    if (isBytesLike(cartridge)) {
        const std::string image = bytesOf(cartridge);
        py::gil_scoped_release unlocked;
        loaded = machine.load(reinterpret_cast<const uint8_t*>(image.data()), image.size(), reason);
    } else {
        const std::string path = py::str(py::module_::import("os").attr("fspath")(cartridge));
        py::gil_scoped_release unlocked;
        loaded = machine.load(path, reason);
    }
    if (!loaded) throw ImageError(reason);
}

void step(LibraryMachine& machine, int port1, int port2, int64_t frames) {
    if (port1 < 0 || port1 > 0xFF || port2 < 0 || port2 > 0xFF)
        throw py::value_error("buttons are a byte: A=1 B=2 SELECT=4 START=8 UP=16 DOWN=32 LEFT=64 RIGHT=128");
    if (frames < 0) throw py::value_error("frames must not be negative");
    std::string reason;
    bool ran = false;
    {
        py::gil_scoped_release unlocked;
        ran = machine.run(uint64_t(frames), uint8_t(port1), uint8_t(port2), reason);
    }
    if (ran) return;
    if (!machine.loaded()) throw ParvexError(reason);
    throw MachineStopped(reason);
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The Parvex console core";

    // Translators run newest first, so the base goes in before the kinds derived from it.
    auto& parvexError = py::register_exception<ParvexError>(m, "ParvexError", PyExc_RuntimeError);
    py::register_exception<ImageError>(m, "ImageError", parvexError.ptr());
    py::register_exception<MachineStopped>(m, "MachineStopped", parvexError.ptr());
    py::register_exception<StateError>(m, "StateError", parvexError.ptr());

    m.attr("WIDTH") = FrameCapture::width;
    m.attr("HEIGHT") = FrameCapture::height;
    m.attr("SAMPLES_PER_FRAME") = SampleCapture::samplesPerFrame;
    m.attr("RAM_SIZE") = LibraryMachine::ramSize;

    py::class_<LibraryMachine>(m, "Console", R"doc(
One console. Console(cartridge=None, *, print_messages=False): `cartridge` is a path
(str or os.PathLike) or the image's bytes.)doc")
        .def(py::init([](const py::object& cartridge, bool printMessages) {
                 auto machine = std::make_unique<LibraryMachine>();
                 machine->setEcho(printMessages);
                 if (!cartridge.is_none()) load(*machine, cartridge);
                 return machine;
             }),
             py::arg("cartridge") = py::none(), py::kw_only(), py::arg("print_messages") = false)
        .def("load", &load, py::arg("cartridge"),
             "Power on a fresh machine with this image (a path or bytes). Raises ImageError with the "
             "reason when the image is refused ('game.nes: not an iNES image', 'unsupported mapper 5'); "
             "the previous machine then carries on.")
        .def("step", &step, py::arg("buttons") = 0, py::arg("buttons2") = 0, py::arg("frames") = 1,
             "Run `frames` frames with port 1 holding `buttons` and port 2 `buttons2`. Raises "
             "MachineStopped when the program meets an invalid opcode; the machine stays stopped.")
        .def("save_state", [](const LibraryMachine& machine) {
            std::vector<uint8_t> state;
            std::string reason;
            bool saved = false;
            {
                py::gil_scoped_release unlocked;
                saved = machine.saveState(state, reason);
            }
            if (!saved) throw ParvexError(reason);
            return py::bytes(reinterpret_cast<const char*>(state.data()), state.size());
        }, "The machine's state as bytes, in the format of parvex-run's state files.")
        .def("load_state", [](LibraryMachine& machine, const py::object& data) {
            const std::string state = bytesOf(data);
            std::string reason;
            bool restored = false;
            {
                py::gil_scoped_release unlocked;
                restored = machine.loadState(reinterpret_cast<const uint8_t*>(state.data()), state.size(), reason);
            }
            if (restored) return;
            if (!machine.loaded()) throw ParvexError(reason);
            throw StateError(reason);
        }, py::arg("state"),
             "Restore a state from save_state or a state file. Raises StateError with the reason when the "
             "state is refused; the machine then carries on as it was.")
        .def("reset", [](LibraryMachine& machine) {
            if (!machine.softReset()) throw ParvexError("no cartridge loaded");
        }, "Soft reset, as the player's F1.")
        .def_property_readonly("screen", [](py::object self) {
            const auto& machine = self.cast<const LibraryMachine&>();
            return readOnlyView(py::dtype::of<uint8_t>(),
                                {FrameCapture::height, FrameCapture::width, FrameCapture::channels}, machine.screen(),
                                self);
        }, "The last frame, 240x256x3 RGB uint8: a read-only view the next frame rewrites (copy to keep it).")
        .def_property_readonly("samples", [](py::object self) {
            const auto& machine = self.cast<const LibraryMachine&>();
            return readOnlyView(py::dtype::of<int16_t>(), {py::ssize_t(SampleCapture::samplesPerFrame)},
                                machine.samples(), self);
        }, "The last frame's 735 mono 44100 Hz samples, int16: a read-only view the next frame rewrites.")
        .def_property_readonly("ram", [](LibraryMachine& machine) {
            std::shared_ptr<uint8_t> ram = machine.ram();
            if (!ram) throw ParvexError("no cartridge loaded");
            const uint8_t* data = ram.get();
            py::capsule owner(new std::shared_ptr<uint8_t>(std::move(ram)),
                              [](void* held) { delete static_cast<std::shared_ptr<uint8_t>*>(held); });
            return py::array(py::dtype::of<uint8_t>(), {py::ssize_t(LibraryMachine::ramSize)}, {}, data, owner);
        }, "The 2 KB internal RAM of the running machine, writable (a later load starts another machine).")
        .def_property_readonly("battery_ram", [](LibraryMachine& machine) -> py::object {
            std::size_t size = 0;
            std::shared_ptr<uint8_t> battery = machine.batteryRam(size);
            if (!battery) return py::none();
            uint8_t* data = battery.get();
            py::capsule owner(new std::shared_ptr<uint8_t>(std::move(battery)),
                              [](void* held) { delete static_cast<std::shared_ptr<uint8_t>*>(held); });
            return py::array(py::dtype::of<uint8_t>(), {py::ssize_t(size)}, {}, data, owner);
        }, "The battery-backed cartridge RAM ($6000-$7FFF) of the running machine, writable; None "
           "when the image has no battery bit.")
        .def("save_battery", [](const LibraryMachine& machine) {
            std::vector<uint8_t> bytes;
            std::string reason;
            if (!machine.saveBattery(bytes, reason)) throw ParvexError(reason);
            return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }, "The battery RAM as bytes, in the format of the player's .sav files and parvex-run --battery.")
        .def("load_battery", [](LibraryMachine& machine, const py::object& data) {
            const std::string bytes = bytesOf(data);
            std::string reason;
            if (!machine.loadBattery(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), reason))
                throw ParvexError(reason);
        }, py::arg("data"),
             "Replace the battery RAM with bytes from save_battery or a .sav file; ParvexError with the "
             "reason when the size differs (the RAM is then untouched) or there is no battery RAM.")
        .def_property_readonly("frame_hash", &LibraryMachine::frameHash, py::call_guard<py::gil_scoped_release>(),
             "FNV-1a 64 of the last frame's doubled 512x480 picture, as `parvex-run --hash` prints it.")
        .def_property_readonly("frame", &LibraryMachine::frameCount,
             "Frames stepped since the image was loaded (a loaded state leaves the count alone).")
        .def_property_readonly("loaded", &LibraryMachine::loaded)
        .def_property_readonly("stopped", &LibraryMachine::stopped,
             "True once the program has met an invalid opcode.")
        .def("take_messages", &LibraryMachine::takeMessages,
             "The machine's console messages since the last call (the most recent 64 KB), emptying them.")
        .def_property("print_messages", &LibraryMachine::echo, &LibraryMachine::setEcho,
             "Also print the machine's messages to standard output as they come.");
}
