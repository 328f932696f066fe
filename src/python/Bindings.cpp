#include "python/Bindings.h"

#include "python/LibraryMachine.h"

namespace parvex::python {

namespace {

// Created once with the module and never released: the interpreter owns it to the end.
PyObject* imageErrorType = nullptr;
unsigned long mainThreadId = 0;

// The machine's reason names the file where one is involved ("game.nes: not an iNES
// image"), not where it is not ("unsupported mapper 5"); the message always does.
bool namesPath(const std::optional<std::string>& path, const std::string& reason) {
    return path && reason.rfind(*path + ": ", 0) == 0;
}

std::string describe(const std::optional<std::string>& path, const std::string& reason) {
    if (!path || namesPath(path, reason)) return reason;
    return *path + ": " + reason;
}

std::string withoutPath(const std::optional<std::string>& path, const std::string& reason) {
    return namesPath(path, reason) ? reason.substr(path->size() + 2) : reason;
}

// Paths are the file system's bytes, decoded as Python decodes file names.
py::object text(const std::string& bytes) {
    return py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefaultAndSize(bytes.data(), py::ssize_t(bytes.size())));
}

}  // namespace

ImageError::ImageError(std::optional<std::string> from, const std::string& why)
    : ParvexError(describe(from, why)), path(std::move(from)), reason(withoutPath(path, why)) {}

void registerErrors(py::module_& module) {
    // Translators run newest first, so the base goes in before the kinds derived from it.
    auto& parvexError = py::register_exception<ParvexError>(module, "ParvexError", PyExc_RuntimeError);
    py::register_exception<MachineStopped>(module, "MachineStopped", parvexError.ptr());
    py::register_exception<StateError>(module, "StateError", parvexError.ptr());
    auto* imageError = new py::exception<ImageError>(module, "ImageError", parvexError.ptr());
    imageErrorType = imageError->ptr();
    // The path and the reason also as attributes, for callers that act on either.
    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised) std::rethrow_exception(raised);
        } catch (const ImageError& error) {
            py::object instance = py::reinterpret_borrow<py::object>(imageErrorType)(text(error.what()));
            instance.attr("path") = error.path ? text(*error.path) : py::object(py::none());
            instance.attr("reason") = text(error.reason);
            PyErr_SetObject(imageErrorType, instance.ptr());
        }
    });
    mainThreadId = py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
}

bool onMainThread() { return PyThread_get_thread_ident() == mainThreadId; }

py::array readOnlyView(py::dtype dtype, std::vector<py::ssize_t> shape, const void* data, py::handle owner) {
    py::array view(std::move(dtype), std::move(shape), {}, data, owner);
    py::detail::array_proxy(view.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return view;
}

std::string bytesOf(const py::object& data) {
    PyObject* bytes = PyBytes_FromObject(data.ptr());
    if (bytes == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::bytes>(bytes);
}

bool isBytesLike(const py::object& data) {
    return py::isinstance<py::bytes>(data) || py::isinstance<py::bytearray>(data) ||
           py::isinstance<py::memoryview>(data);
}

Image imageOf(const py::object& cartridge) {
    if (isBytesLike(cartridge)) return {bytesOf(cartridge), {}};
    // The file system's own bytes: any name the system accepts opens.
    return {std::nullopt, py::bytes(py::module_::import("os").attr("fsencode")(cartridge))};
}

void loadImage(LibraryMachine& machine, const Image& image) {
    std::string reason;
    bool loaded = false;
    {
        py::gil_scoped_release unlocked;
        if (image.bytes)
            loaded = machine.load(reinterpret_cast<const uint8_t*>(image.bytes->data()), image.bytes->size(), reason);
        else
            loaded = machine.load(image.path, reason);
    }
    if (!loaded) throw ImageError(image.bytes ? std::nullopt : std::optional<std::string>(image.path), reason);
}

}  // namespace parvex::python
