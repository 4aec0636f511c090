#pragma once

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace tw {

// Fixed-capacity history: once full, each append overwrites the oldest element. Room for every
// element is reserved up front, so appending never allocates.
template <typename T>
class RingBuffer {
 public:
  explicit RingBuffer(std::size_t capacity) : capacity_(capacity) {
    assert(capacity >= 1);
    storage_.reserve(capacity);
  }

  std::size_t capacity() const { return capacity_; }

  void append(T element) {
    if (storage_.size() < capacity_) {
      storage_.push_back(std::move(element));
      return;
    }
    storage_[head_] = std::move(element);
    head_ = (head_ + 1) % capacity_;
  }

  // A copy, oldest first, so readers never see a later append half-way through.
  std::vector<T> values() const {
    std::vector<T> result;
    result.reserve(storage_.size());
    result.insert(result.end(), storage_.begin() + static_cast<std::ptrdiff_t>(head_), storage_.end());
    result.insert(result.end(), storage_.begin(), storage_.begin() + static_cast<std::ptrdiff_t>(head_));
    return result;
  }

 private:
  std::size_t capacity_;
  std::vector<T> storage_;
  // Index of the oldest element once full; 0 while filling.
  std::size_t head_ = 0;
};

}  // namespace tw
