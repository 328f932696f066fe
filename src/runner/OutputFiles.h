#pragma once
#include <memory>
#include <string>
#include <vector>

#include "files/AtomicFile.h"

namespace parvex {

// The files one run writes. All are created (as temporary files) before the run
// starts, so a file that cannot be written stops the run before it begins. At the end
// every one is finished, each write and close checked, before any replaces its target:
// a failure leaves every target as it was. (Only a rename could still fail after
// another succeeded, and the temporary file sits in the target's own directory.)
class OutputFiles {
public:
    // The file for `path`, or null when the path is empty (the option was not given).
    AtomicFile* add(const std::string& path);

    // Creates every temporary file; false at the first that cannot be.
    bool open();
    // Finishes every file and, when all are whole, renames each over its target;
    // otherwise discards them all. False when any failed.
    bool commit();
    void discard();

    // The file that failed first, or null.
    const AtomicFile* failure() const;

private:
    // `step` on each file in turn; at the first that fails, every file is discarded.
    bool everyFile(bool (AtomicFile::*step)());

    std::vector<std::unique_ptr<AtomicFile>> files;
};

}  // namespace parvex
