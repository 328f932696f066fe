#pragma once
#include <type_traits>

#include "state/StateReader.h"
#include "state/StateWriter.h"

namespace parvex {

// A unit reached through a base-class pointer (a mapper, a sound channel) cannot have
// a virtual template. Its base declares the two virtual doors
//     virtual void walkState(StateWriter& state);
//     virtual void walkState(StateReader& state);
// and the unit derives from Serializable<Unit, Base> instead of Base: both doors then
// lead to the unit's one `template <class Archive> void serialize(Archive& state)`.
template <class Unit, class Base>
class Serializable : public Base {
public:
    using Base::Base;

    void walkState(StateWriter& state) final { walk(state); }
    void walkState(StateReader& state) final { walk(state); }

private:
    template <class Archive>
    void walk(Archive& state) {
        // Inherited from Base, it would walk Base's fields only.
        static_assert(std::is_same_v<decltype(&Unit::template serialize<Archive>), void (Unit::*)(Archive&)>,
                      "the unit declares its own template <class Archive> void serialize(Archive&)");
        static_cast<Unit&>(*this).serialize(state);
    }
};

}  // namespace parvex
