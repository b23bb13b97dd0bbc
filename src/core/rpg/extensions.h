#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ui/ui_event.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

// Small static helpers of the role-playing kit.
class Extensions {
  public:
    Extensions() = delete;

    // A decimal integer with optional surrounding white space and sign; errVal for anything
    // else (no digits, trailing junk, out of the int range).
    static int ToInt(std::string_view value, int errVal);

    // Makes `call` the only listener added from code; listeners bound by the scene stay.
    static void SetListener(engine::UIEvent<>& uEvent, std::function<void()> call) {
        uEvent.RemoveAllListeners();
        uEvent.AddListener(std::move(call));
    }
    template <class T>
    static void SetListener(engine::UIEvent<T>& uEvent,
                            std::type_identity_t<std::function<void(T)>> call) {
        uEvent.RemoveAllListeners();
        uEvent.AddListener(std::move(call));
    }

    // Drops the agent's path and stops it where it stands. Null is ignored.
    static void ResetMovement(engine::NavMeshAgent* agent);

    // The keys held by more than one element, in the order of each key's first occurrence.
    // Keys are compared with ==, so the order never depends on hashing or addresses.
    template <class T, class KeySelector>
    static auto FindDuplicates(const std::vector<T>& list, KeySelector keySelector)
        -> std::vector<std::decay_t<std::invoke_result_t<KeySelector&, const T&>>> {
        using K = std::decay_t<std::invoke_result_t<KeySelector&, const T&>>;
        std::vector<K> keys;
        std::vector<std::size_t> counts;
        for (const T& element : list) {
            K key = keySelector(element);
            std::size_t i = 0;
            while (i < keys.size() && !(keys[i] == key))
                ++i;
            if (i == keys.size()) {
                keys.push_back(std::move(key));
                counts.push_back(1);
            } else {
                ++counts[i];
            }
        }
        std::vector<K> duplicates;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (counts[i] > 1) duplicates.push_back(std::move(keys[i]));
        }
        return duplicates;
    }

    // True when two elements are equal.
    template <class T>
    static bool HasDuplicates(const std::vector<T>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                if (list[i] == list[j]) return true;
            }
        }
        return false;
    }
};

}  // namespace game
