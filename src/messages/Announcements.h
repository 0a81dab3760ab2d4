// The markups whose messages are being delivered right now. A listener may have
// the markup that a message announces deleted (through the factory) while the
// delivery runs; the message still points into the freed instance, so from then
// on the delivery hands it to no further listener. Each delivery registers
// itself for its length (an object on the poster's stack, nothing allocated);
// a deletion marks every running delivery about its instance, at any depth.
#pragma once

#include <atomic>

class TypedInstance;

namespace tessel {

class Announcement {
public:
    explicit Announcement(const TypedInstance* instance) noexcept;
    ~Announcement();
    Announcement(const Announcement&) = delete;
    Announcement& operator=(const Announcement&) = delete;

    // True once the markup was deleted during the delivery.
    bool withdrawn() const noexcept;

private:
    friend void withdrawDeliveriesAbout(const TypedInstance* instance) noexcept;

    const TypedInstance* instance_;
    Announcement* next_ = nullptr;
    std::atomic<bool> withdrawn_ = false;
};

// Marks every delivery now running about the instance as withdrawn.
void withdrawDeliveriesAbout(const TypedInstance* instance) noexcept;

} // namespace tessel
