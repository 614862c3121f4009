// Books, sheets and other objects of the library end with release(), not delete: owned here.
#pragma once

#include <memory>

namespace quire::test {

struct Releaser {
    template <class T>
    void operator()(T* object) const {
        if (object) object->release();
    }
};

template <class T>
using Released = std::unique_ptr<T, Releaser>;

}  // namespace quire::test
