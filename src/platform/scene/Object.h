#pragma once
#include <memory>

namespace cb {

// Base of elements and components: a liveness token that references watch.
class Object {
public:
    struct Life {
        bool alive = true;
    };
    Object() : life_(std::make_shared<Life>()) {}
    // A copy is a new object with a life of its own.
    Object(const Object&) : life_(std::make_shared<Life>()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { life_->alive = false; }

    bool alive() const { return life_->alive; }
    const std::shared_ptr<Life>& life() const { return life_; }

protected:
    void markDead() { life_->alive = false; }

private:
    std::shared_ptr<Life> life_;
};

}  // namespace cb
