#pragma once
// An address space that passes everything to another one and remembers what it allocated, so a
// rebuilt table's old blocks can all be given back at once, later.

#include <cstdint>
#include <vector>

#include "gamemem/address_space.h"

namespace gamemem {

class AllocationLog final : public AddressSpace {
public:
    explicit AllocationLog(AddressSpace& target) : target_(target) {}
    AllocationLog(const AllocationLog&) = delete;
    AllocationLog& operator=(const AllocationLog&) = delete;
    AllocationLog(AllocationLog&& other) noexcept
        : target_(other.target_), allocated_(std::move(other.allocated_)) {}

    std::uint64_t allocate(std::uint64_t size) override {
        const std::uint64_t address = target_.allocate(size);
        allocated_.push_back(address);
        return address;
    }
    void release(std::uint64_t address) override { target_.release(address); }
    void write(std::uint64_t address, const void* source, std::uint64_t size) override {
        target_.write(address, source, size);
    }
    bool read(std::uint64_t address, void* destination, std::uint64_t size) override {
        return target_.read(address, destination, size);
    }

    // Gives every block allocated through this log back to the target.
    void releaseAll() {
        for (std::uint64_t address : allocated_) target_.release(address);
        allocated_.clear();
    }

    std::size_t allocationCount() const { return allocated_.size(); }

private:
    AddressSpace& target_;
    std::vector<std::uint64_t> allocated_;
};

}  // namespace gamemem
