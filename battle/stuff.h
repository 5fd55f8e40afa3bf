#pragma once
// Stepped objects: the root of everything a match steps and draws once per
// frame (Cstuff), and the positioned, boxed objects that can overlap
// (Cmatter), with the geometry helpers the contact code rests on.
//
// Arena units: x 0..192, y 0..768, angles in radians, velocities per frame.
// Geometry is single precision unless a function says otherwise.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class Cmatter;

// ---------------------------------------------------------------------------
// Tag sets. Tags are few distinct strings, and every object of a class carries
// the same list, so a list is interned once and objects share it: copying or
// exchanging tags is a pointer copy, and comparing tags compares small ids.

using CtagId = int;

// The id of a tag string (interned on first use, stable for the run).
CtagId tagId(std::string_view tag);
// The string of an id.
const std::string& tagName(CtagId id);

struct CtagList; // interned, immutable

class CtagSet {
public:
    CtagSet(); // empty
    CtagSet(std::initializer_list<std::string_view> tags);

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    const std::string& operator[](std::size_t i) const;
    CtagId idAt(std::size_t i) const;
    // Iteration over the strings, in order.
    const std::string* begin() const;
    const std::string* end() const;

    bool contains(std::string_view tag) const;
    bool contains(CtagId id) const; // without comparing strings

    // Change the list (the object then shares another interned list).
    void push_back(std::string_view tag);
    void clear();

    bool operator==(const CtagSet& other) const { return list_ == other.list_; }

private:
    const CtagList* list_;
};

// ---------------------------------------------------------------------------
// Contact memory: (serial, age) pairs of the objects that recently affected
// this one, oldest first. Small inline storage covers the usual handful of
// entries without allocating; more entries move to the heap, and nothing is
// ever dropped except by age.

class CcontactMemory {
public:
    struct Entry {
        int serial;
        int age;
    };
    static constexpr std::size_t kInline = 8;

    CcontactMemory() = default;
    CcontactMemory(const CcontactMemory& other);
    CcontactMemory& operator=(const CcontactMemory& other);
    ~CcontactMemory();

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Entry& operator[](std::size_t i) const { return data_[(head_ + i) & (capacity_ - 1)]; }
    const Entry& front() const { return (*this)[0]; }
    void push_back(Entry e);
    void pop_front();
    void clear() { head_ = 0; size_ = 0; }
    // Whether the entries live on the heap (for tests and the look-ahead bench).
    bool onHeap() const { return data_ != inline_; }

private:
    void assignFrom(const CcontactMemory& other);

    Entry inline_[kInline];
    Entry* data_ = inline_;
    std::size_t capacity_ = kInline; // a power of two
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

// ---------------------------------------------------------------------------

// The last serial handed out (the first object of a run gets 1).
extern int g_serialCounter;

class Cstuff {
public:
    Cstuff();
    // Copies keep the serial, age, flags, memory and tags of their source but
    // never its parent, which may be swept before the copy is used.
    Cstuff(const Cstuff& other);
    Cstuff& operator=(const Cstuff& other);

    // Slots, in this order.
    virtual bool update();            // per-frame behaviour; true when finished
    virtual void draw();
    virtual void detach();            // parent-relative position to absolute, drop the parent
    virtual void step();              // update, then dead or age + 1
    virtual void render();            // draw
    virtual void touch(Cstuff* other); // react to a contact
    virtual ~Cstuff();

    // Whether `other` affected this object too recently to do so again
    // (remembers the contact when it does not).
    bool recentContact(const Cstuff* other);

    int rehitInterval = 0; // 0 every frame, -1 once, n at most once per n frames
    bool collidable = true;
    Cmatter* parent = nullptr; // non-owning
    bool dead = false;
    bool parentRelative = false;
    int age = 0;
    int serial = 0;
    CcontactMemory contactMemory; // the 240-frame memory of recent contacts
    CtagSet tags;
    CtagSet contactTags; // the tags of the object touching this one
};

class Cmatter : public Cstuff {
public:
    Cmatter() = default;
    // A copy of a parent-relative object stores its absolute position.
    Cmatter(const Cmatter& other);
    Cmatter& operator=(const Cmatter& other);

    void detach() override;
    void step() override; // also moves by the velocity unless finished

    // Slots added, in this order.
    virtual float getX(bool raw) const;
    virtual float getY(bool raw) const;
    virtual bool hitTest(const Cmatter* other) const;

    float radius = 1.0f;
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    float angle = 0;
    float halfWidth = 0, halfHeight = 0;
    float pivotX = 0, pivotY = 0;
};

// The projection test of hitTest: whether the boxes of a and b (each grown
// by its radius) are apart along the axis at angle theta.
bool separatedOnAxis(const Cmatter* a, float theta, const Cmatter* b);
// The distance between the arena positions of a and b.
float distanceBetween(const Cmatter* a, const Cmatter* b);
// The direction from `from` to `target` in radians (atan-based, adding the
// constant 3.14 when the target lies to the left).
float angleTowards(const Cmatter* target, const Cmatter* from);
