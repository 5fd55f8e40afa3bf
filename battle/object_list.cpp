#include "battle/object_list.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>

CobjectList* g_currentObjectList = nullptr;
CobjectList* g_effectList = nullptr;
int g_currentSide = 0;
std::vector<CobjectEntry*> g_targets;
CobjectList g_practiceObjects;

void noCurrentList(const char* which) {
    std::fprintf(stderr, "spawn with no current list: %s is null\n", which);
    std::abort();
}

bool isDead(const CobjectEntry& entry) { return !entry || entry->dead; }
bool isDead(const Cstuff* obj) { return !obj || obj->dead; }

namespace {

// The live entries of a list attached to a parent, by parent, so that the
// sweep finds a dead object's children without a pass over the whole list:
// many deaths in a long list would make that quadratic. Built once per sweep;
// a parent's children come in list order, and entries appended to the list
// after the index was built (nothing appends while the sweep marks, but
// the walk allows it) come after the rest, as a walk of the list finds them.
class CchildIndex {
public:
    explicit CchildIndex(CobjectList& list) : list_(list) {
        std::size_t order = 0;
        for (auto it = list.begin(); it != list.end(); ++it, ++order) {
            Clives* obj = it->get();
            if (obj && !obj->dead && obj->parent) links_.push_back({obj->parent, order, obj});
            last_ = it;
        }
        indexed_ = order;
        std::sort(links_.begin(), links_.end(), [](const Link& a, const Link& b) {
            if (a.parent != b.parent) return std::less<const Cmatter*>()(a.parent, b.parent);
            return a.order < b.order;
        });
    }

    // Kills the live children of obj, and theirs, in list order.
    void killChildrenOf(const Clives* obj) {
        const Cmatter* key = obj;
        auto first = std::lower_bound(links_.begin(), links_.end(), key, [](const Link& l, const Cmatter* k) {
            return std::less<const Cmatter*>()(l.parent, k);
        });
        for (auto it = first; it != links_.end() && it->parent == key; ++it) visit(obj, it->child);
        extend();
        for (std::size_t i = 0; i < late_.size(); ++i) {
            visit(obj, late_[i]);
            extend();
        }
    }

private:
    struct Link {
        const Cmatter* parent;
        std::size_t order;
        Clives* child;
    };

    void visit(const Clives* obj, Clives* child) {
        if (child->dead || child->parent != obj) return;
        child->dead = true;
        child->detach();
        killChildrenOf(child);
    }
    // Takes in the entries appended since the last look.
    void extend() {
        if (list_.size() == indexed_) return;
        auto it = indexed_ == 0 ? list_.begin() : std::next(last_);
        for (; it != list_.end(); ++it, ++indexed_) {
            if (*it) late_.push_back(it->get());
            last_ = it;
        }
    }

    CobjectList& list_;
    std::vector<Link> links_; // by parent, then list order
    std::vector<Clives*> late_; // appended since the index was built, in list order
    CobjectList::iterator last_; // the last entry indexed
    std::size_t indexed_ = 0;
};

} // namespace

void killWithChildren(Clives* obj, CobjectList& list) {
    obj->dead = true;
    obj->detach();
    CchildIndex(list).killChildrenOf(obj);
}

void sweepDead(CobjectList& list) {
    // Children are live entries attached to a parent; a list without any
    // (the effect list never has one) needs no index of them.
    bool attached = false;
    for (const auto& entry : list)
        if (entry && !entry->dead && entry->parent) {
            attached = true;
            break;
        }
    std::optional<CchildIndex> children; // built at the first death
    for (auto& entry : list) {
        if (!isDead(entry)) continue;
        entry->dead = true;
        entry->detach();
        if (!attached) continue;
        if (!children) children.emplace(list);
        children->killChildrenOf(entry.get());
    }
    // The entry leaves the list before its object goes, since a destructor may
    // append to this very list; what it appends is live and stays.
    for (auto it = list.begin(); it != list.end();) {
        if (!isDead(*it)) {
            ++it;
            continue;
        }
        CobjectEntry doomed = std::move(*it);
        it = list.erase(it);
        doomed.reset();
    }
}

void clearObjectList(CobjectList& list) {
    while (!list.empty()) {
        CobjectEntry doomed = std::move(list.front());
        list.pop_front();
        doomed.reset();
    }
}

void releaseMatchGlobals() {
    g_effectList = nullptr;
    g_currentObjectList = nullptr;
    g_targets.clear();
}

void collideWithPracticeObjects(CobjectList& list) {
    for (auto& a : list)
        for (auto& b : g_practiceObjects)
            if (a && b) contactPair(a.get(), b.get());
}
