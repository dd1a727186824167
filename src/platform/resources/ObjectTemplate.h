#pragma once
#include <memory>
#include <string>

#include "platform/scene/Element.h"

namespace cb {

// An object template as loaded: a detached element tree (outside every scene, so none of its
// components ever runs) that copies are made from.
class ObjectTemplate {
public:
    ObjectTemplate(std::unique_ptr<Element> root, std::string path) : root_(std::move(root)), path(std::move(path)) {}

    const Element& root() const { return *root_; }
    // A copy of the tree under parent (a root of the running scene when null), keeping the
    // template's local placement; its components start like any others.
    Element* instantiate(Element* parent) const { return root_->clone(parent); }

private:
    std::unique_ptr<Element> root_;

public:
    const std::string path;
};

}  // namespace cb
