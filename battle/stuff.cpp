/*
 * Keeps the shared tag lists, the contact memory, and the movement and overlap tests that stepped
 * objects rest on. A tag set is one pointer to an interned list, so adding a tag moves the pointer
 * and leaves the old list to its other users. Stepping runs update first and ages or moves the
 * object only when it is not finished. Overlap tests use positions with the parents' added in:
 * first a cheap bound, then projections on five axes.
 */
#include "battle/stuff.h"

#include "media/portable_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

// ---------------------------------------------------------------------------
// Tag interning. The registries are created on first use and never freed:
// objects are constructed before main (the look-ahead cells) and destroyed
// after it, so the registries must outlive every global object.

struct CtagList {
    std::vector<std::string> names;
    std::vector<CtagId> ids;
    // Caches which list follows when a tag is added to this one. It is mutable because sets hold
    // the list through a const pointer.
    mutable std::vector<std::pair<CtagId, const CtagList*>> appended;
};

namespace {

struct TagRegistry {
    std::map<std::string, CtagId, std::less<>> idsByName;
    std::vector<const std::string*> names;
    std::map<std::vector<CtagId>, const CtagList*> lists;
    // The one list for no tags. It must stay single, since sets compare equal by list address.
    CtagList empty;
};

TagRegistry& registry() {
    static TagRegistry* r = new TagRegistry;
    return *r;
}

// Gives one list per id sequence, so equal sequences share an address. Order counts: {0, 1} and
// {1, 0} are two lists.
const CtagList* internList(const std::vector<CtagId>& ids) {
    TagRegistry& r = registry();
    if (ids.empty()) return &r.empty;
    auto it = r.lists.find(ids);
    if (it != r.lists.end()) return it->second;
    auto* list = new CtagList;
    list->ids = ids;
    for (CtagId id : ids) list->names.push_back(tagName(id));
    r.lists.emplace(ids, list);
    return list;
}

} // namespace

CtagId tagId(std::string_view tag) {
    TagRegistry& r = registry();
    auto it = r.idsByName.find(tag);
    if (it != r.idsByName.end()) return it->second;
    CtagId id = CtagId(r.names.size());
    auto inserted = r.idsByName.emplace(std::string(tag), id).first;
    // The pointer stays valid because std::map keeps its keys in place when other entries are
    // added.
    r.names.push_back(&inserted->first);
    return id;
}

const std::string& tagName(CtagId id) { return *registry().names.at(std::size_t(id)); }

CtagSet::CtagSet() : list_(&registry().empty) {}

CtagSet::CtagSet(std::initializer_list<std::string_view> tags) : CtagSet() {
    for (std::string_view t : tags) push_back(t);
}

std::size_t CtagSet::size() const { return list_->ids.size(); }
const std::string& CtagSet::operator[](std::size_t i) const { return list_->names[i]; }
CtagId CtagSet::idAt(std::size_t i) const { return list_->ids[i]; }
const std::string* CtagSet::begin() const { return list_->names.data(); }
const std::string* CtagSet::end() const { return list_->names.data() + list_->names.size(); }

bool CtagSet::contains(std::string_view tag) const {
    for (const std::string& s : list_->names)
        if (s == tag) return true;
    return false;
}

bool CtagSet::contains(CtagId id) const {
    for (CtagId own : list_->ids)
        if (own == id) return true;
    return false;
}

// The first set to add a tag to a list interns the longer list, and the next one finds it in the
// cache. A tag already present is added again, as nothing checks for it.
void CtagSet::push_back(std::string_view tag) {
    CtagId id = tagId(tag);
    for (const auto& [added, list] : list_->appended)
        if (added == id) {
            list_ = list;
            return;
        }
    std::vector<CtagId> ids = list_->ids;
    ids.push_back(id);
    const CtagList* next = internList(ids);
    list_->appended.push_back({id, next});
    list_ = next;
}

void CtagSet::clear() { list_ = &registry().empty; }

// ---------------------------------------------------------------------------

CcontactMemory::CcontactMemory(const CcontactMemory& other) { assignFrom(other); }

CcontactMemory& CcontactMemory::operator=(const CcontactMemory& other) {
    if (this != &other) assignFrom(other);
    return *this;
}

CcontactMemory::~CcontactMemory() {
    if (data_ != inline_) delete[] data_;
}

void CcontactMemory::assignFrom(const CcontactMemory& other) {
    if (other.size_ > capacity_) {
        // Doubling from a power of two keeps the capacity one, which the index mask needs: 20
        // entries into a capacity of 8 give 16, then 32.
        std::size_t cap = capacity_;
        while (cap < other.size_) cap *= 2;
        Entry* grown = new Entry[cap];
        if (data_ != inline_) delete[] data_;
        data_ = grown;
        capacity_ = cap;
    }
    // Reading through other's operator[] unrolls its ring, so the oldest entry lands in slot 0 and
    // head_ can be 0.
    for (std::size_t i = 0; i < other.size_; ++i) data_[i] = other[i];
    head_ = 0;
    size_ = other.size_;
}

void CcontactMemory::push_back(Entry e) {
    if (size_ == capacity_) {
        Entry* grown = new Entry[capacity_ * 2];
        for (std::size_t i = 0; i < size_; ++i) grown[i] = (*this)[i];
        if (data_ != inline_) delete[] data_;
        data_ = grown;
        capacity_ *= 2;
        head_ = 0;
    }
    // The mask wraps the index: with capacity 8, head_ 6 and size_ 4 the entry goes to 10 & 7 = 2.
    data_[(head_ + size_) & (capacity_ - 1)] = e;
    ++size_;
}

void CcontactMemory::pop_front() {
    if (size_ == 0) return;
    head_ = (head_ + 1) & (capacity_ - 1);
    --size_;
}

// ---------------------------------------------------------------------------

int g_serialCounter = 0;

Cstuff::Cstuff() : serial(++g_serialCounter) {}

// The copy shares its source's serial, so a contact remembered with one also counts for the other.
// parentRelative has no effect while parent is null.
Cstuff::Cstuff(const Cstuff& other)
    : rehitInterval(other.rehitInterval),
      collidable(other.collidable),
      parent(nullptr),
      dead(other.dead),
      parentRelative(other.parentRelative),
      age(other.age),
      serial(other.serial),
      contactMemory(other.contactMemory),
      tags(other.tags),
      contactTags(other.contactTags) {}

Cstuff& Cstuff::operator=(const Cstuff& other) {
    if (this == &other) return *this;
    rehitInterval = other.rehitInterval;
    collidable = other.collidable;
    parent = nullptr;
    dead = other.dead;
    parentRelative = other.parentRelative;
    age = other.age;
    serial = other.serial;
    contactMemory = other.contactMemory;
    tags = other.tags;
    contactTags = other.contactTags;
    return *this;
}

Cstuff::~Cstuff() = default;

bool Cstuff::update() { return false; }
void Cstuff::draw() {}
void Cstuff::detach() {}
void Cstuff::render() { draw(); }
void Cstuff::touch(Cstuff*) {}

void Cstuff::step() {
    if (update())
        dead = true;
    else
        ++age;
}

// Entries are pushed with the current age, so the oldest is in front. One made at age 10 is kept
// up to age 250 and dropped at 251.
bool Cstuff::recentContact(const Cstuff* other) {
    while (!contactMemory.empty() && contactMemory.front().age < age - 240) contactMemory.pop_front();
    int n = other->rehitInterval;
    if (n == 0) return false;
    for (std::size_t i = 0; i < contactMemory.size(); ++i) {
        const CcontactMemory::Entry& e = contactMemory[i];
        if (e.serial != other->serial) continue;
        if (n == -1) return true;
        // With n = 10 and a contact at age 5, ages up to 14 are refused; at 15 a second entry is
        // added. The search goes on past an expired entry because a newer one may follow.
        if (age - e.age < n) return true;
    }
    contactMemory.push_back({other->serial, age});
    return false;
}

// ---------------------------------------------------------------------------

namespace {

// Copies the Cmatter members; a parent-relative source gives its absolute
// position, since the copy has no parent.
void copyMatter(Cmatter& to, const Cmatter& from) {
    to.radius = from.radius;
    if (from.parent && from.parentRelative) {
        to.x = from.Cmatter::getX(false);
        to.y = from.Cmatter::getY(false);
    } else {
        to.x = from.x;
        to.y = from.y;
    }
    to.vx = from.vx;
    to.vy = from.vy;
    to.angle = from.angle;
    to.halfWidth = from.halfWidth;
    to.halfHeight = from.halfHeight;
    to.pivotX = from.pivotX;
    to.pivotY = from.pivotY;
}

} // namespace

Cmatter::Cmatter(const Cmatter& other) : Cstuff(other) { copyMatter(*this, other); }

Cmatter& Cmatter::operator=(const Cmatter& other) {
    if (this == &other) return *this;
    copyMatter(*this, other); // reads the source's parent before anything changes
    Cstuff::operator=(other);
    return *this;
}

// A finishing object neither ages nor moves. Otherwise a velocity changed in update acts in the
// same frame.
void Cmatter::step() {
    if (update()) {
        dead = true;
        return;
    }
    ++age;
    x += vx;
    y += vy;
}

// Adds offsets up the chain of parents: a parent at 100 and a stored x of -8 give 92. The parent's
// angle does not turn the offset.
float Cmatter::getX(bool raw) const {
    if (raw) return x;
    if (parent && parentRelative) return parent->getX(false) + x;
    return x;
}

float Cmatter::getY(bool raw) const {
    if (raw) return y;
    if (parent && parentRelative) return parent->getY(false) + y;
    return y;
}

// Both positions are worked out while parent is still set; clearing it first would leave the bare
// offsets.
void Cmatter::detach() {
    x = getX(false);
    y = getY(false);
    parent = nullptr;
}

namespace {

constexpr float kHalfPi = 1.5707964f;

// An upper bound on the box's reach from its position, whatever its angle. Half sizes 8 and 4,
// pivot (0, 1) and radius 1 give 12 * 2 + 1 = 25.
float broadExtent(const Cmatter* m) {
    return (m->halfHeight + m->halfWidth) * (std::max(std::fabs(m->pivotX), std::fabs(m->pivotY)) + 1.0f) +
           m->radius;
}

// The box centre of m, pivot applied.
float centreX(const Cmatter* m) {
    // Pivots are in half sizes and turn with the box: at angle 0, x 100, halfWidth 8 and pivotX 1
    // the centre is 92.
    return m->getX(false) - m->pivotX * m->halfWidth * portableCos(m->angle) +
           m->pivotY * m->halfHeight * portableSin(m->angle);
}
float centreY(const Cmatter* m) {
    return m->getY(false) - m->pivotY * m->halfHeight * portableCos(m->angle) -
           m->pivotX * m->halfWidth * portableSin(m->angle);
}

// separatedOnAxis with the centres given, so hitTest finds them once for its
// five axes.
bool separatedAt(const Cmatter* a, float ax, float ay, float theta, const Cmatter* b, float bx, float by) {
    auto extent = [theta](const Cmatter* m) {
        return std::fabs(m->halfWidth * portableCos(theta - m->angle)) +
               std::fabs(m->halfHeight * portableSin(theta - m->angle));
    };
    float extA = extent(a), extB = extent(b);
    float d = portableCos(theta) * (ax - bx) + portableSin(theta) * (ay - by);
    // Strictly greater, so boxes that just touch are not apart.
    return std::fabs(d) > a->radius + extA + extB + b->radius;
}

} // namespace

bool Cmatter::hitTest(const Cmatter* other) const {
    const Cmatter* a = this;
    const Cmatter* b = other;
    if (!a->collidable || !b->collidable) return false;
    float bound = broadExtent(b) + broadExtent(a);
    float ax = a->getX(false), ay = a->getY(false);
    float bx = b->getX(false), by = b->getY(false);
    if (std::fabs(by - ay) > bound || std::fabs(bx - ax) > bound) return false;
    // The edge directions alone miss gaps at rounded corners. Two points of radius 1 at (0, 0) and
    // (1.8, 1.8) are 1.8 apart on both axes, under the limit of 2, but about 2.55 along this line.
    float between = float(portableAtan2(double(by) - double(ay), double(bx) - double(ax)));
    const float axes[5] = {a->angle, a->angle + kHalfPi, b->angle, b->angle + kHalfPi, between};
    const float acx = centreX(a), acy = centreY(a), bcx = centreX(b), bcy = centreY(b);
    for (float theta : axes)
        if (separatedAt(a, acx, acy, theta, b, bcx, bcy)) return false;
    return true;
}

// Unlike hitTest, this does not look at collidable.
bool separatedOnAxis(const Cmatter* a, float theta, const Cmatter* b) {
    return separatedAt(a, centreX(a), centreY(a), theta, b, centreX(b), centreY(b));
}

float distanceBetween(const Cmatter* a, const Cmatter* b) {
    float dx = a->getX(false) - b->getX(false);
    float dy = a->getY(false) - b->getY(false);
    return std::sqrt(dx * dx + dy * dy);
}

float angleTowards(const Cmatter* target, const Cmatter* from) {
    float dx = target->getX(false) - from->getX(false);
    // Keeps the quotient finite for a target straight above or below: a difference of 10 gives
    // atan(10000), just under half pi.
    float divisor = dx == 0.0f ? 0.001f : dx;
    float a = portableAtan((target->getY(false) - from->getY(false)) / divisor);
    // atan covers the right half only, so the left half is shifted, and results run from about
    // -1.57 to 4.71.
    if (dx < 0) a += 3.14f;
    return a;
}
