// A picture's pixel bytes: a plain heap block with the few vector-like calls
// the pictures need.
//
// Not a std::vector because a build for size (the web's) calls out of line
// for every element a vector constructs or destroys: a full-screen picture's
// 2.4 MB were zero-filled one call a byte when made to size, and walked one
// call a byte again when let go, milliseconds of the game thread each time.
// Here filling is one memset or memcpy, and letting go is one delete.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>

namespace engine {

class PixelBytes {
public:
    PixelBytes() = default;
    PixelBytes(const PixelBytes& other) { assign(other.begin(), other.end()); }
    PixelBytes(PixelBytes&& other) noexcept
        : bytes_(std::move(other.bytes_)), size_(other.size_), capacity_(other.capacity_) {
        other.size_ = other.capacity_ = 0;
    }
    PixelBytes& operator=(const PixelBytes& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    PixelBytes& operator=(PixelBytes&& other) noexcept {
        bytes_ = std::move(other.bytes_);
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.size_ = other.capacity_ = 0;
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::uint8_t* begin() { return data(); }
    std::uint8_t* end() { return data() + size_; }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size_; }
    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
    const std::uint8_t& operator[](std::size_t i) const { return bytes_[i]; }

    // New bytes are zero, as a vector's.
    void resize(std::size_t n) {
        const std::size_t old = size_;
        resizeForOverwrite(n);
        if (n > old) std::memset(data() + old, 0, n - old);
    }
    // New bytes are left as the heap has them: for pixels about to be written whole.
    void resizeForOverwrite(std::size_t n) {
        reserve(n);
        size_ = n;
    }
    void reserve(std::size_t n) {
        if (n <= capacity_) return;
        std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[n]);  // not value-initialised: no fill
        if (size_ > 0) std::memcpy(grown.get(), data(), size_);
        bytes_ = std::move(grown);
        capacity_ = n;
    }
    void clear() { size_ = 0; }
    void assign(std::size_t n, std::uint8_t value) {
        resizeForOverwrite(n);
        if (n > 0) std::memset(data(), value, n);
    }
    template <class It>
    void assign(It first, It last) {
        const auto n = static_cast<std::size_t>(std::distance(first, last));
        if constexpr (std::is_pointer_v<It>) {
            // Copied through a fresh block when the source may lie inside this one.
            PixelBytes copy;
            copy.resizeForOverwrite(n);
            if (n > 0) std::memcpy(copy.data(), first, n);
            *this = std::move(copy);
        } else {
            resizeForOverwrite(n);
            std::uint8_t* out = data();
            for (; first != last; ++first) *out++ = static_cast<std::uint8_t>(*first);
        }
    }
    void append(std::initializer_list<std::uint8_t> more) {
        if (size_ + more.size() > capacity_) reserve(std::max(size_ + more.size(), capacity_ * 2));
        std::memcpy(data() + size_, more.begin(), more.size());
        size_ += more.size();
    }

    friend bool operator==(const PixelBytes& a, const PixelBytes& b) {
        return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data(), b.data(), a.size_) == 0);
    }
    friend bool operator!=(const PixelBytes& a, const PixelBytes& b) { return !(a == b); }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace engine
