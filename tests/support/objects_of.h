#pragma once
// The objects of class T (or derived) in an object list, in list order.
#include "battle/object_list.h"

#include <vector>

template <class T>
std::vector<T*> objectsOfType(const CobjectList& list) {
    std::vector<T*> out;
    for (const auto& entry : list)
        if (auto* t = dynamic_cast<T*>(entry.get())) out.push_back(t);
    return out;
}
