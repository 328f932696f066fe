// `parvex.Observer`: a console's last frame (or RAM) as an agent's observation, made in
// C++ without the GIL.
#include "python/Bindings.h"
#include "python/LibraryMachine.h"

namespace parvex::python {

// Turns the Python arguments into an Observation. A size of None leaves height and width at 0; any
// other size must cast to exactly two ints, each at least 1. An unknown kind, or any size given
// with "ram", raises ValueError. Observation::valid() then makes the final check on the size.
Observation observationOf(const std::string& kind, const py::object& size) {
    int height = 0;
    int width = 0;
    if (!size.is_none()) {
        const auto pair = size.cast<std::vector<int>>();
        if (pair.size() != 2) throw py::value_error("size is (height, width)");
        height = pair[0];
        width = pair[1];
        if (height < 1 || width < 1) throw py::value_error("size is (height, width), each at least 1");
    }
    Observation::Kind chosen = Observation::Kind::Rgb;
    if (kind == "rgb") {
        chosen = Observation::Kind::Rgb;
    } else if (kind == "grayscale") {
        chosen = Observation::Kind::Grayscale;
    } else if (kind == "ram") {
        if (!size.is_none()) throw py::value_error("the RAM observation has no size");
        chosen = Observation::Kind::Ram;
    } else {
        throw py::value_error("observation is 'rgb', 'grayscale' or 'ram', not '" + kind + "'");
    }
    Observation observation(chosen, height, width);
    if (!observation.valid()) throw py::value_error("size is at most the picture's (240, 256)");
    return observation;
}

// The numpy shape of one observation: (height, width, 3) for RGB and (height, width) for
// grayscale. RAM leaves the switch and gets the one-dimensional (ramSize,).
std::vector<py::ssize_t> shapeOf(const Observation& observation) {
    switch (observation.kind()) {
        case Observation::Kind::Rgb:
            return {observation.height(), observation.width(), 3};
        case Observation::Kind::Grayscale:
            return {observation.height(), observation.width()};
        case Observation::Kind::Ram:
            break;
    }
    return {py::ssize_t(LibraryMachine::ramSize)};
}

void bindObserver(py::module_& module) {
    py::class_<Observation>(module, "Observer", R"doc(
Observer(observation="rgb", size=None): makes observations of a console's last frame.
observation: "rgb" (240x256x3), "grayscale" (240x256, ITU-R BT.601 weights), or "ram"
(the 2 KB RAM); size=(height, width) shrinks the picture, each pixel the rounded mean of
the block of pixels it covers (e.g. (84, 84)).)doc")
        .def(py::init(&observationOf), py::arg("observation") = "rgb", py::arg("size") = py::none())
        .def_property_readonly("shape", [](const Observation& observation) { return py::tuple(py::cast(shapeOf(observation))); })
        .def_property_readonly("kind", [](const Observation& observation) {
            // Ram breaks out to the final return, so every path returns a string literal of the
            // same type.
            switch (observation.kind()) {
                case Observation::Kind::Rgb:
                    return "rgb";
                case Observation::Kind::Grayscale:
                    return "grayscale";
                case Observation::Kind::Ram:
                    break;
            }
            return "ram";
        })
        .def("__call__", [](const Observation& observation, LibraryMachine& machine, py::object out) {
            // Either a fresh array of the observation's shape or the caller's own array; the
            // observation is written straight into whichever it is.
            py::array_t<uint8_t, py::array::c_style> target;
            if (out.is_none()) {
                target = py::array_t<uint8_t, py::array::c_style>(shapeOf(observation));
            } else {
                // ensure may convert `out` into a new array. Comparing its pointer with out's only
                // accepts an array that was already uint8 and C-contiguous, so the frame lands in
                // the caller's array and not in a discarded copy. Only the element count is
                // checked, not the shape.
                target = py::array_t<uint8_t, py::array::c_style>::ensure(out);
                if (!target || target.ptr() != out.ptr() || std::size_t(target.size()) != observation.size() ||
                    !target.writeable())
                    throw py::value_error("out is a writable C-contiguous uint8 array of the observation's shape");
            }
            // The data pointer is taken while the GIL is still held; the block below uses only
            // this pointer and the machine.
            uint8_t* data = target.mutable_data();
            bool loaded = true;
            {
                // The copy and any shrinking run without the GIL, so other Python threads go on
                // meanwhile.
                py::gil_scoped_release unlocked;
                std::shared_ptr<uint8_t> ram;
                // Only a RAM observation fetches RAM. The shared_ptr keeps it alive through make,
                // and a null one means no cartridge, in which case nothing is written.
                if (observation.kind() == Observation::Kind::Ram) {
                    ram = machine.ram();
                    loaded = ram != nullptr;
                }
                if (loaded) observation.make(machine.screen(), ram.get(), data);
            }
            // Raised only after the block ends and the GIL is held again.
            if (!loaded) throw ParvexError("no cartridge loaded");
            return target;
        }, py::arg("console"), py::arg("out") = py::none(),
           "The observation of the console's last frame, in `out` when given, else in a new array.");
}

}  // namespace parvex::python
