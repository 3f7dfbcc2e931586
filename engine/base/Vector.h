// A vector of reference-counted objects that holds one reference to each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// Each slot owns one reference, so an object stored twice is retained twice. T is a raw pointer
// type whose objects offer retain and release; pushBack and insert drop null, which lets the other
// methods release without a check.
template <class T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    // The references travel with the pointers, so no count changes; the clear makes sure the
    // source forgets pointers it no longer owns.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // Copying first retains the new objects before the old ones are released, so an object
            // held by both vectors cannot reach zero in between. After the swap, the destructor of
            // copy releases the old contents.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }
    ~Vector() { clear(); }

    void swap(Vector& other) noexcept { _data.swap(other._data); }

    void pushBack(T object) {
        if (!object) return;
        object->retain();
        _data.push_back(object);
    }
    void insert(size_t index, T object) {
        if (!object) return;
        object->retain();
        // An index past the end appends: 9 in a vector of 3 becomes 3.
        _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(std::min(index, _data.size())), object);
    }
    // Removes the first occurrence, or every occurrence when asked.
    void eraseObject(T object, bool removeAll = false) {
        for (auto it = _data.begin(); it != _data.end();) {
            if (*it == object) {
                // The pointer is kept aside because erase destroys the slot; releasing last means
                // an object that dies here is already out of the vector.
                T held = *it;
                it = _data.erase(it);
                held->release();
                if (!removeAll) return;
            } else {
                ++it;
            }
        }
    }
    iterator erase(iterator position) {
        // The position is dereferenced, so it must not be end().
        T held = *position;
        auto next = _data.erase(position);
        held->release();
        return next;
    }
    void erase(size_t index) {
        if (index < _data.size()) erase(_data.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void clear() {
        // The vector is emptied before the first release, so a destructor that reaches back into
        // it finds no dying entries.
        std::vector<T> old;
        old.swap(_data);
        for (T object : old) object->release();
    }

    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
    long getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }
    T at(size_t index) const { return index < _data.size() ? _data[index] : nullptr; }
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    T back() const { return _data.empty() ? nullptr : _data.back(); }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    void reserve(size_t n) { _data.reserve(n); }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    // A plain copy of the pointers, for walks that tolerate changes to the vector.
    std::vector<T> snapshot() const { return _data; }

private:
    void retainAll() {
        for (T object : _data) object->retain();
    }
    std::vector<T> _data;
};

}  // namespace engine
