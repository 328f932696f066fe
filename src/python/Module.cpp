// The `parvex._core` extension: LibraryMachine as `parvex.Console`, its failures as
// Python exceptions, its picture, samples and RAM as NumPy arrays over its own memory.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <memory>
#include <string>
#include <vector>

#include "python/Bindings.h"
#include "python/LibraryMachine.h"

namespace py = pybind11;
using namespace parvex::python;
using parvex::FrameCapture;
using parvex::LibraryMachine;
using parvex::SampleCapture;

namespace {

// A property accessor that waits for the console without holding the GIL.
template <typename Member>
py::cpp_function withoutGil(Member member) {
    // The GIL is released for the whole call, so reading a property while another thread steps the
    // console waits on the console's lock without stalling other Python threads.
    return py::cpp_function(member, py::call_guard<py::gil_scoped_release>());
}

// Bytes the console fills (its state, its battery RAM), taken without holding the GIL;
// a refusal becomes ParvexError with its reason.
template <bool (LibraryMachine::*fill)(std::vector<uint8_t>&, std::string&) const>
py::bytes filledBytes(const LibraryMachine& machine) {
    // Filled into a C++ vector with the GIL released and copied into Python bytes only once it is
    // held again, since building py::bytes needs it.
    std::vector<uint8_t> bytes;
    std::string reason;
    bool filled = false;
    {
        py::gil_scoped_release unlocked;
        filled = (machine.*fill)(bytes, reason);
    }
    // Thrown after the release scope has ended, with the GIL held again.
    if (!filled) throw ParvexError(reason);
    return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Bytes from Python (bytes or a buffer) handed to the console without holding the GIL.
// A refusal raises ParvexError when no machine runs, else Refused with the reason.
template <bool (LibraryMachine::*restore)(const uint8_t*, std::size_t, std::string&), typename Refused>
void restoreBytes(LibraryMachine& machine, const py::object& data) {
    // Copied while the GIL is held, so Python threads may change or free their buffer while the
    // console reads this copy without the GIL.
    const std::string bytes = bytesOf(data);
    std::string reason;
    bool restored = false;
    bool loaded = true;
    {
        py::gil_scoped_release unlocked;
        restored = (machine.*restore)(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), reason);
        // Read right after a refusal, still without the GIL, to tell a missing cartridge from data
        // the console refused.
        if (!restored) loaded = machine.loaded();
    }
    if (restored) return;
    if (!loaded) throw ParvexError(reason);
    throw Refused(reason);
}

// A writable uint8 array over the console's memory that keeps the machine alive.
py::array arrayKeeping(std::shared_ptr<uint8_t> memory, std::size_t size) {
    // The raw pointer is taken before the shared_ptr moves into the heap copy the capsule owns;
    // NumPy's release of the array runs the capsule's deleter, dropping that share of the Rig.
    uint8_t* data = memory.get();
    py::capsule owner(new std::shared_ptr<uint8_t>(std::move(memory)),
                      [](void* held) { delete static_cast<std::shared_ptr<uint8_t>*>(held); });
    // Empty strides give C order; with a capsule as base, pybind11 makes the array writable over
    // the console's own bytes.
    return py::array(py::dtype::of<uint8_t>(), {py::ssize_t(size)}, {}, data, owner);
}

void load(LibraryMachine& machine, const py::object& cartridge) { loadImage(machine, imageOf(cartridge)); }

void step(LibraryMachine& machine, int port1, int port2, int64_t frames) {
    // Checked before the casts, so 256 raises instead of wrapping to 0, and -1 frames raises
    // instead of becoming 2^64-1.
    if (port1 < 0 || port1 > 0xFF || port2 < 0 || port2 > 0xFF)
        throw py::value_error("buttons are a byte: A=1 B=2 SELECT=4 START=8 UP=16 DOWN=32 LEFT=64 RIGHT=128");
    if (frames < 0) throw py::value_error("frames must not be negative");
    std::string reason;
    bool ran = true;
    bool loaded = true;
    // Each slice runs that many frames under the console's lock; a false return from `run` ends
    // the stepping with its reason.
    const bool finished = runInterruptibly(uint64_t(frames), [&](uint64_t slice) {
        ran = machine.run(slice, uint8_t(port1), uint8_t(port2), reason);
        // Read right after a refusal to tell no cartridge (ParvexError) from a stopped processor
        // (MachineStopped).
        if (!ran) loaded = machine.loaded();
        return ran;
    });
    // An unfinished run leaves a Python error set, which is rethrown as it is before the machine's
    // own outcome is looked at.
    if (!finished) throw py::error_already_set();
    if (ran) return;
    if (!loaded) throw ParvexError(reason);
    throw MachineStopped(reason);
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The Parvex console core";

    registerErrors(m);

    // The sizes the arrays below are shaped with, exported so Python code can shape its own
    // buffers alike.
    m.attr("WIDTH") = FrameCapture::width;
    m.attr("HEIGHT") = FrameCapture::height;
    m.attr("SAMPLES_PER_FRAME") = SampleCapture::samplesPerFrame;
    m.attr("RAM_SIZE") = LibraryMachine::ramSize;

    py::class_<LibraryMachine>(m, "Console", R"doc(
One console. Console(cartridge=None, *, print_messages=False): `cartridge` is a path
(str or os.PathLike) or the image's bytes.)doc")
        .def(py::init([](const py::object& cartridge, bool printMessages) {
                 auto machine = std::make_unique<LibraryMachine>();
                 // Set before loading, so messages printed while the image starts are already
                 // echoed. A load that raises leaves the constructor, and the unique_ptr frees the
                 // machine.
                 machine->setEcho(printMessages);
                 if (!cartridge.is_none()) load(*machine, cartridge);
                 return machine;
             }),
             py::arg("cartridge") = py::none(), py::kw_only(), py::arg("print_messages") = false)
        .def("load", &load, py::arg("cartridge"),
             "Power on a fresh machine with this image (a path or bytes). Raises ImageError with the "
             "path and the reason when the image is refused; the previous machine then carries on.")
        .def("step", &step, py::arg("buttons") = 0, py::arg("buttons2") = 0, py::arg("frames") = 1,
             "Run `frames` frames with port 1 holding `buttons` and port 2 `buttons2`. Raises "
             "MachineStopped when the program meets an invalid opcode; the machine stays stopped. "
             "On the main thread a long run stops early for KeyboardInterrupt.")
        .def("save_state", &filledBytes<&LibraryMachine::saveState>,
             "The machine's state as bytes, in the format of parvex-run's state files.")
        .def("load_state", &restoreBytes<&LibraryMachine::loadState, StateError>, py::arg("state"),
             "Restore a state from save_state or a state file. Raises StateError with the reason when the "
             "state is refused; the machine then carries on as it was.")
        .def("reset", [](LibraryMachine& machine) {
            bool reset = false;
            {
                py::gil_scoped_release unlocked;
                reset = machine.softReset();
            }
            // `softReset` fails only without a cartridge, so this fixed text matches its one
            // refusal.
            if (!reset) throw ParvexError("no cartridge loaded");
        }, "Soft reset, as the player's F1.")
        .def_property_readonly("screen", [](py::object self) {
            const auto& machine = self.cast<const LibraryMachine&>();
            // `self`, the Python object, is the view's base, so the array keeps the Console alive.
            // No lock is taken: the pointer is stable for the object's life, and only its bytes
            // change with each step.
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
            std::shared_ptr<uint8_t> ram;
            {
                // Fetched without the GIL because it waits on the console's lock. The array then
                // holds a share of that machine's Rig, so after a load it still shows the old
                // machine's RAM.
                py::gil_scoped_release unlocked;
                ram = machine.ram();
            }
            if (!ram) throw ParvexError("no cartridge loaded");
            return arrayKeeping(std::move(ram), LibraryMachine::ramSize);
        }, "The 2 KB internal RAM of the running machine, writable (a later load starts another machine).")
        .def_property_readonly("battery_ram", [](LibraryMachine& machine) -> py::object {
            std::size_t size = 0;
            std::shared_ptr<uint8_t> battery;
            {
                py::gil_scoped_release unlocked;
                battery = machine.batteryRam(size);
            }
            // None, not an error, both without a cartridge and without battery RAM, since
            // `batteryRam` returns null for each.
            if (!battery) return py::none();
            return arrayKeeping(std::move(battery), size);
        }, "The battery-backed cartridge RAM ($6000-$7FFF) of the running machine, writable; None "
           "when the image has no battery bit.")
        .def("save_battery", &filledBytes<&LibraryMachine::saveBattery>,
             "The battery RAM as bytes, in the format of the player's .sav files and parvex-run --battery.")
        .def("load_battery", &restoreBytes<&LibraryMachine::loadBattery, ParvexError>, py::arg("data"),
             "Replace the battery RAM with bytes from save_battery or a .sav file; ParvexError with the "
             "reason when the size differs (the RAM is then untouched) or there is no battery RAM.")
        .def_property_readonly("frame_hash", withoutGil(&LibraryMachine::frameHash),
             "FNV-1a 64 of the last frame's doubled 512x480 picture, as `parvex-run --hash` prints it.")
        // Every accessor below waits for a stepping thread without the GIL, so other Python
        // threads run meanwhile.
        .def_property_readonly("frame", withoutGil(&LibraryMachine::frameCount),
             "Frames stepped since the image was loaded (a loaded state leaves the count alone).")
        .def_property_readonly("loaded", withoutGil(&LibraryMachine::loaded))
        .def_property_readonly("stopped", withoutGil(&LibraryMachine::stopped),
             "True once the program has met an invalid opcode.")
        .def("take_messages", &LibraryMachine::takeMessages, py::call_guard<py::gil_scoped_release>(),
             "The machine's console messages since the last call (the most recent 64 KB), emptying them.")
        .def_property("print_messages", withoutGil(&LibraryMachine::echo), withoutGil(&LibraryMachine::setEcho),
             "Also print the machine's messages to standard output as they come.");

    bindObserver(m);
    bindVectorConsole(m);
}
