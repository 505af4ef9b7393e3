#pragma once
// Reads values back out of an address space the way the capture does, failing the test when a
// read that should work does not.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gamemem/address_space.h"

namespace gamemem::testing {

template <class T>
T readBack(AddressSpace& space, std::uint64_t address) {
  T value{};
  EXPECT_TRUE(space.read(address, &value, sizeof value)) << "no value at 0x" << std::hex << address;
  return value;
}

inline Bytes readBytes(AddressSpace& space, std::uint64_t address, std::uint64_t size) {
  Bytes bytes(size);
  EXPECT_TRUE(space.read(address, bytes.data(), size)) << "no bytes at 0x" << std::hex << address;
  return bytes;
}

}  // namespace gamemem::testing
