// The storage one dropped picture leaves for the next one.
#include "picture/picture.hpp"

#include <mutex>

namespace picture {

namespace {

struct Storage {
    std::vector<Node> nodes;
    std::vector<Point> points;
    std::string chars;
};

// Never destroyed, so that a picture dropped during the program's exit still finds it.
Storage& spare() {
    static Storage& storage = *new Storage;
    return storage;
}

// Pictures are made on the main thread, but nothing forbids another; the lock costs nanoseconds
// a picture.
std::mutex& spareLock() {
    static std::mutex lock;
    return lock;
}

// Moves `from`'s buffer into `to` when it is the larger one, leaving `to` empty otherwise.
template <class Buffer>
void keepLarger(Buffer& from, Buffer& to) {
    if (from.capacity() > to.capacity()) {
        from.clear();
        from.swap(to);
    }
}

}  // namespace

void Picture::takeSpareStorage() {
    const std::scoped_lock lock(spareLock());
    Storage& s = spare();
    nodes_.swap(s.nodes);
    points_.swap(s.points);
    chars_.swap(s.chars);
}

void Picture::keepStorage() noexcept {
    const std::scoped_lock lock(spareLock());
    Storage& s = spare();
    keepLarger(nodes_, s.nodes);
    keepLarger(points_, s.points);
    keepLarger(chars_, s.chars);
}

}  // namespace picture
