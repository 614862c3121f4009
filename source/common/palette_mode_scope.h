// Colours copied between formats and fonts move as they are stored, palette indexes, whatever
// colour mode (rgbMode) each side's caller chose. This switches an object to palette indexes for
// a scope and back to its own mode on leaving it, by return or by exception.
#pragma once

namespace quire {

template <class T>
class PaletteModeScope {
public:
    explicit PaletteModeScope(T* object) : object_(object), saved_(object && object->rgbMode()) {
        if (object_) object_->setRgbMode(false);
    }
    ~PaletteModeScope() {
        if (object_) object_->setRgbMode(saved_);
    }
    PaletteModeScope(const PaletteModeScope&) = delete;
    PaletteModeScope& operator=(const PaletteModeScope&) = delete;

private:
    T* object_;
    bool saved_;
};

template <class T>
PaletteModeScope(T*) -> PaletteModeScope<T>;

}  // namespace quire
