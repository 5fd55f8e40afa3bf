#pragma once
// Living objects: data-driven reactions to contacts (a multimap from contact
// tag to handler, filled by constructors), the members attacks, pushes and
// damage work on, and the contact protocol every collision pass uses.
#include "battle/stuff.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

class Cbase {};

// An interned, immutable handler table: entries ordered by tag string, and
// under one tag in the order they were added. Every object of a class ends up
// sharing the same table, so constructing and copying objects allocates
// nothing once the class's first object exists.
template <class Self, class Other>
struct ChandlerTable {
    using Handler = bool (Self::*)(Other*);
    struct Entry {
        CtagId tag;
        Handler handler;
    };
    std::vector<Entry> entries;
    // Tables reached from this one by adding one entry.
    mutable std::vector<std::pair<Entry, const ChandlerTable*>> next;

    static const ChandlerTable* emptyTable() {
        static const ChandlerTable* table = new ChandlerTable; // lives for the run
        return table;
    }

    const ChandlerTable* with(CtagId tag, Handler handler) const {
        for (const auto& [e, table] : next)
            if (e.tag == tag && e.handler == handler) return table;
        auto* table = new ChandlerTable; // cached for the run, like the tag lists
        table->entries = entries;
        // After every entry whose tag string sorts before or equals this one.
        const std::string& name = tagName(tag);
        auto pos = table->entries.begin();
        while (pos != table->entries.end() && tagName(pos->tag) <= name) ++pos;
        table->entries.insert(pos, Entry{tag, handler});
        next.push_back({Entry{tag, handler}, table});
        return table;
    }
};

// The handler multimap of an object (a shared table, replaced when changed).
template <class Self, class Other>
class ChandlerMap {
public:
    using Table = ChandlerTable<Self, Other>;
    using Handler = typename Table::Handler;
    using Entry = typename Table::Entry;

    std::size_t size() const { return table_->entries.size(); }
    bool empty() const { return table_->entries.empty(); }
    void clear() { table_ = Table::emptyTable(); }
    std::size_t count(std::string_view tag) const {
        CtagId id = tagId(tag);
        std::size_t n = 0;
        for (const Entry& e : table_->entries) n += e.tag == id;
        return n;
    }
    void add(CtagId tag, Handler handler) { table_ = table_->with(tag, handler); }
    const std::vector<Entry>& entries() const { return table_->entries; }
    bool operator==(const ChandlerMap& other) const { return table_ == other.table_; }

private:
    const Table* table_ = Table::emptyTable();
};

template <class Self, class Other>
class Chandler {
public:
    using Handler = bool (Self::*)(Other*);

    // Adds the entry after every handler already under this tag.
    void addHandler(std::string_view tag, Handler handler) { handlers.add(tagId(tag), handler); }
    // Handlers of derived classes (member functions of D taking the other).
    template <class D>
    void addHandler(std::string_view tag, bool (D::*handler)(Other*)) {
        handlers.add(tagId(tag), static_cast<Handler>(handler));
    }

    // Runs, for each of self's contact tags in order, the handlers under it in
    // order, until one returns true. Handlers act on self, never on the object
    // the table was copied from.
    static bool dispatch(Self* self, Other* other) {
        const CtagSet contacts = self->contactTags; // a handler may change self's
        const auto& entries = self->handlers.entries();
        for (std::size_t t = 0; t < contacts.size(); ++t) {
            CtagId id = contacts.idAt(t);
            for (const auto& e : entries)
                if (e.tag == id && (self->*(e.handler))(other)) return true;
        }
        return false;
    }

    ChandlerMap<Self, Other> handlers;
};

class Clives : public Cmatter, public Cbase, public Chandler<Clives, Clives> {
public:
    Clives() = default;
    Clives(const Clives&) = default;
    Clives& operator=(const Clives&) = default;
    ~Clives() override;

    void touch(Cstuff* other) override; // dispatch to the handlers

    // Slots added, in this order.
    virtual bool kill(Clives* other); // sets dead; false (so it can be a handler)
    virtual bool isTarget();          // homing attacks may choose it
    // The side value a "hexdrone" carrier presents to the drones it pushes
    // (only 1 means player 1's side): cells and lifelines their player index
    // 0 or 1, drones their side +1 or -1.
    virtual int hexdroneSide() const;

    bool hasTag(std::string_view tag) const { return tags.contains(tag); }

    bool noPush = false;
    int power = 0;
    int lifetime = 0;
    float mass = 1.0f;   // negative: never pushed
    int pushMode = 0;    // 0 own velocity, 1 radial, 2 fixed vector
    float pushX = 0, pushY = 0;
    float pushStrength = 0;
    int hp = 0;
    int stunFrames = 0;
};

// The contact of a pair: overlap test, exchange of tags, then a's reaction and
// b's, each unless the other affected it too recently.
void contactPair(Clives* a, Clives* b);
