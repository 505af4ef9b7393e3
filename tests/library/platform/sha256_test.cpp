#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace halvorne::platform {
namespace {

std::string hex(const Sha256Digest& digest) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

std::string digestOf(const std::string& message, std::size_t pieceSize) {
    Sha256 hash;
    EXPECT_TRUE(hash.start());
    for (std::size_t at = 0; at < message.size(); at += pieceSize) {
        EXPECT_TRUE(hash.add(message.data() + at, std::min(pieceSize, message.size() - at)));
    }
    Sha256Digest digest{};
    EXPECT_TRUE(hash.finish(digest));
    return hex(digest);
}

// The published test vectors of the SHA-256 standard, fed whole and in uneven pieces.
TEST(Sha256, ProducesTheStandardTestVectors) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {std::string(1000000, 'a'),
         "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : {std::size_t{1} << 20, std::size_t{7}}) {
            SCOPED_TRACE(c.message.substr(0, 16) + " in pieces of " + std::to_string(piece));
            EXPECT_EQ(digestOf(c.message, piece), c.digest);
        }
    }
}

TEST(Sha256, RefusesWorkBeforeStart) {
    Sha256 hash;
    Sha256Digest digest{};
    EXPECT_FALSE(hash.add("x", 1));
    EXPECT_FALSE(hash.finish(digest));
}

}  // namespace
}  // namespace halvorne::platform
