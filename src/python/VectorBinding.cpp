// `parvex.VectorConsole`: n consoles stepped in one call on native threads, their
// observations in one (n, ...) array.
#include <memory>

#include "python/Bindings.h"
#include "python/VectorMachine.h"

namespace parvex::python {

namespace {

// The machines with what the Python side keeps beside them: the image every console
// powers on with, and the buttons of a step packed as pairs.
struct VectorConsole {
    // Two button bytes per console: port 1 at index 2i and port 2 at 2i+1, the layout
    // VectorMachine::step reads.
    VectorConsole(std::size_t consoles, unsigned threads, const Observation& observation)
        : machines(consoles, threads, observation), buttons(2 * consoles) {}

    VectorMachine machines;
    // Kept so that load(index) without a cartridge can power a console on again with the
    // constructor's cartridge. It stays empty when none was given.
    std::optional<Image> image;
    std::vector<uint8_t> buttons;
};

// Python-style indexing, where a negative index counts from the end: with 4 consoles, -1 gives 3,
// while -5 and 4 raise IndexError.
std::size_t checkedIndex(const VectorConsole& vector, int64_t index) {
    const auto size = int64_t(vector.machines.size());
    if (index < -size || index >= size) throw py::index_error("console index out of range");
    return std::size_t(index < 0 ? index + size : index);
}

// The load runs with the GIL held. observe then refreshes this console's observation and RAM copy
// without it, so the observations show the fresh power-on rather than the previous cartridge's
// last frame.
void loadOne(VectorConsole& vector, std::size_t index, const Image& image) {
    loadImage(vector.machines.console(index), image);
    py::gil_scoped_release unlocked;
    vector.machines.observe(index);
}

// n button bytes (port 1 only) or n (port 1, port 2) pairs, each 0-255.
void packButtons(VectorConsole& vector, const py::object& given) {
    const std::size_t consoles = vector.machines.size();
    // forcecast lets lists, tuples and arrays of other dtypes arrive as C-contiguous int64. A null
    // result means the conversion failed.
    auto held = py::array_t<int64_t, py::array::c_style | py::array::forcecast>::ensure(given);
    if (!held) throw py::value_error("buttons are n bytes or n (port 1, port 2) pairs");
    // A 1-D array gives port 1 alone; an (n, 2) array gives pairs; any other shape, or a first
    // dimension other than n, is rejected. For n = 2, [1, 8] holds A on console 0 and START on
    // console 1 with port 2 released, and [[1, 2], [0, 0]] holds A on port 1 and B on port 2 of
    // console 0.
    const bool pairs = held.ndim() == 2 && held.shape(1) == 2;
    if (!(held.ndim() == 1 || pairs) || std::size_t(held.shape(0)) != consoles)
        throw py::value_error("buttons are " + std::to_string(consoles) + " bytes or " + std::to_string(consoles) +
                              " (port 1, port 2) pairs");
    const int64_t* values = held.data();
    for (std::size_t i = 0; i < consoles; ++i) {
        const int64_t port1 = pairs ? values[2 * i] : values[i];
        const int64_t port2 = pairs ? values[2 * i + 1] : 0;
        // Each value must fit in a byte, since it is the controller's bit mask.
        if (port1 < 0 || port1 > 0xFF || port2 < 0 || port2 > 0xFF)
            throw py::value_error("buttons are a byte: A=1 B=2 SELECT=4 START=8 UP=16 DOWN=32 LEFT=64 RIGHT=128");
        vector.buttons[2 * i] = uint8_t(port1);
        vector.buttons[2 * i + 1] = uint8_t(port2);
    }
}

// Shape (n,) followed by one observation's shape. The array shows the machine's own buffer
// read-only, the one each step rewrites, rather than a copy.
py::array observations(py::object self) {
    auto& vector = self.cast<VectorConsole&>();
    std::vector<py::ssize_t> shape = shapeOf(vector.machines.observation());
    shape.insert(shape.begin(), py::ssize_t(vector.machines.size()));
    return readOnlyView(py::dtype::of<uint8_t>(), shape, vector.machines.observations(), self);
}

// frames is checked and the buttons packed once for the whole call. runInterruptibly hands the
// lambda slices of the frames; each slice steps every console and returns false as soon as any
// console failed. failed keeps the count from the last slice run.
py::array step(py::object self, const py::object& buttons, int64_t frames) {
    auto& vector = self.cast<VectorConsole&>();
    if (frames < 0) throw py::value_error("frames must not be negative");
    packButtons(vector, buttons);
    std::size_t failed = 0;
    const bool finished = runInterruptibly(uint64_t(frames), [&](uint64_t slice) {
        failed = vector.machines.step(vector.buttons.data(), slice);
        return failed == 0;
    });
    if (!finished) throw py::error_already_set();
    // Joins the non-empty reasons as "console i: reason", separated by "; ". ParvexError is raised
    // when no failed console has a cartridge loaded; MachineStopped is raised as soon as any
    // failed console was loaded.
    if (failed > 0) {
        const auto& reasons = vector.machines.failures();
        std::string text;
        bool anyLoaded = false;
        for (std::size_t i = 0; i < reasons.size(); ++i) {
            if (reasons[i].empty()) continue;
            if (!text.empty()) text += "; ";
            text += "console " + std::to_string(i) + ": " + reasons[i];
            anyLoaded = anyLoaded || vector.machines.console(i).loaded();
        }
        if (!anyLoaded) throw ParvexError(text);
        throw MachineStopped(text);
    }
    return observations(self);
}

}  // namespace

void bindVectorConsole(py::module_& module) {
    py::class_<VectorConsole>(module, "VectorConsole", R"doc(
VectorConsole(n, cartridge=None, *, observation="rgb", size=None, threads=None): n consoles
stepped together on a pool of native threads (one per core unless `threads` says; the
GIL is released), each running exactly as a Console alone would.
`cartridge` (a path or the image's bytes) powers every console on; observation and size
as for Observer.)doc")
        .def(py::init([](int64_t consoles, const py::object& cartridge, const std::string& kind,
                         const py::object& size, const py::object& threads) {
                 // A threads value of None becomes 0, which VectorMachine turns into one thread
                 // per core, never more than n.
                 if (consoles < 1) throw py::value_error("a VectorConsole has at least one console");
                 const int64_t poolSize = threads.is_none() ? 0 : threads.cast<int64_t>();
                 if (poolSize < 0) throw py::value_error("threads must not be negative");
                 auto vector = std::make_unique<VectorConsole>(std::size_t(consoles), unsigned(poolSize),
                                                               observationOf(kind, size));
                 if (!cartridge.is_none()) {
                     // The cartridge is turned into an Image once and every console is loaded from
                     // it, each load also filling that console's observation. Without a cartridge
                     // the observation buffer keeps its initial zeros.
                     vector->image = imageOf(cartridge);
                     for (std::size_t i = 0; i < vector->machines.size(); ++i) loadOne(*vector, i, *vector->image);
                 }
                 return vector;
             }),
             py::arg("n"), py::arg("cartridge") = py::none(), py::kw_only(), py::arg("observation") = "rgb",
             py::arg("size") = py::none(), py::arg("threads") = py::none())
        .def("__len__", [](const VectorConsole& vector) { return vector.machines.size(); })
        .def_property_readonly("threads", [](const VectorConsole& vector) { return vector.machines.threads(); },
             "Native threads stepping the consoles, the calling one included.")
        .def_property_readonly("observation_shape", [](const VectorConsole& vector) {
            // The same (n, ...) shape as the observations array.
            std::vector<py::ssize_t> shape = shapeOf(vector.machines.observation());
            shape.insert(shape.begin(), py::ssize_t(vector.machines.size()));
            return py::tuple(py::cast(shape));
        })
        .def("step", &step, py::arg("buttons"), py::arg("frames") = 1,
             "Run `frames` frames on every console, console i holding buttons[i] on port 1 (or the pair "
             "buttons[i] on ports 1 and 2); returns the observations, a read-only (n, ...) array the next "
             "step rewrites in place. Raises MachineStopped naming the consoles whose program stopped "
             "(the others have run).")
        .def_property_readonly("observations", &observations,
             "The last observations, the array `step` returns.")
        .def_property_readonly("ram", [](py::object self) {
            auto& vector = self.cast<VectorConsole&>();
            // An (n, ramSize) read-only view of the RAM copies made at each console's last
            // observe.
            return readOnlyView(py::dtype::of<uint8_t>(),
                                {py::ssize_t(vector.machines.size()), py::ssize_t(LibraryMachine::ramSize)},
                                vector.machines.rams(), self);
        }, "Each console's 2 KB RAM as it was after the last step, (n, 2048) read-only (console(i).ram writes).")
        .def_property_readonly("frame_hashes", [](VectorConsole& vector) {
            // The array is allocated with the GIL held; the hashes are then computed across the
            // pool without it.
            py::array_t<uint64_t> hashes(py::ssize_t(vector.machines.size()));
            uint64_t* data = hashes.mutable_data();
            {
                py::gil_scoped_release unlocked;
                vector.machines.frameHashes(data);
            }
            return hashes;
        }, "Each console's frame hash as `parvex-run --hash` prints it, uint64.")
        .def_property_readonly("frames", [](VectorConsole& vector) {
            py::array_t<uint64_t> frames(py::ssize_t(vector.machines.size()));
            uint64_t* data = frames.mutable_data();
            {
                py::gil_scoped_release unlocked;
                // Frame counts are read on the calling thread, console by console.
                for (std::size_t i = 0; i < vector.machines.size(); ++i) data[i] = vector.machines.console(i).frameCount();
            }
            return frames;
        }, "Each console's frames since its image was loaded, as Console.frame.")
        .def("console", [](VectorConsole& vector, int64_t index) -> LibraryMachine& {
            // reference_internal ties the returned console to this VectorConsole, so the Python
            // console object keeps the VectorConsole alive.
            return vector.machines.console(checkedIndex(vector, index));
        }, py::arg("index"), py::return_value_policy::reference_internal,
             "Console `index` itself (it keeps this VectorConsole alive). Call load, load_state and reset "
             "through the VectorConsole so that its observation follows.")
        .def("load", [](VectorConsole& vector, int64_t index, const py::object& cartridge) {
            const std::size_t which = checkedIndex(vector, index);
            if (cartridge.is_none()) {
                // load without a cartridge uses the constructor's image and fails if there was
                // none.
                if (!vector.image) throw ParvexError("no cartridge given to this VectorConsole");
                loadOne(vector, which, *vector.image);
            } else {
                // A cartridge given here goes to this console only; the stored image is left
                // unchanged.
                loadOne(vector, which, imageOf(cartridge));
            }
        }, py::arg("index"), py::arg("cartridge") = py::none(),
             "Power console `index` on afresh, with the VectorConsole's cartridge or the one given.")
        .def("reset", [](VectorConsole& vector, int64_t index) {
            // The reset does not refresh the observation; that waits for the next step.
            LibraryMachine& machine = vector.machines.console(checkedIndex(vector, index));
            bool reset = false;
            {
                py::gil_scoped_release unlocked;
                reset = machine.softReset();
            }
            if (!reset) throw ParvexError("no cartridge loaded");
        }, py::arg("index"), "Soft reset of console `index`, as the player's F1.")
        .def("save_state", [](VectorConsole& vector, int64_t index) {
            LibraryMachine& machine = vector.machines.console(checkedIndex(vector, index));
            // The cast wraps the existing machine without taking ownership and calls Console's
            // bound save_state, so the bytes are the same as Console.save_state returns.
            return py::cast(machine, py::return_value_policy::reference).attr("save_state")();
        }, py::arg("index"), "Console `index`'s state as bytes (Console.save_state).")
        .def("load_state", [](VectorConsole& vector, int64_t index, const py::object& state) {
            const std::size_t which = checkedIndex(vector, index);
            // Restores through Console's bound load_state, then refreshes this console's
            // observation and RAM copy without the GIL.
            py::cast(vector.machines.console(which), py::return_value_policy::reference)
                .attr("load_state")(state);
            py::gil_scoped_release unlocked;
            vector.machines.observe(which);
        }, py::arg("index"), py::arg("state"),
             "Restore console `index` from a state (Console.load_state) and refresh its observation and "
             "RAM copy; the picture is the last frame run until the next step, as a Console's screen.");
}

}  // namespace parvex::python
