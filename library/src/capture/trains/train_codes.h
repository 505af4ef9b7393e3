#pragma once

#include <cstdint>

// The train states and activities that the library derives from a train runtime object. What
// they mean to the game is unknown, so each name says which rule yields the code; the records
// carry the numbers.
namespace halvorne::train_state {

constexpr std::uint32_t kMoving = 1;                     // the motion part is present
constexpr std::uint32_t kTimedWithPositionAndPart5 = 2;  // part 3 with parts 0 and 5
constexpr std::uint32_t kTimed = 3;                      // part 3 without them
constexpr std::uint32_t kAtStopOnLine = 4;               // a stopping line's stop before the motion
constexpr std::uint32_t kPart7 = 5;                      // part 7 without motion or part 3
constexpr std::uint32_t kActivity6 = 6;                  // the activity is kActivity6 below
constexpr std::uint32_t kFixedByCatalogue = 7;           // catalogue mode 2, whatever the parts
constexpr std::uint32_t kNoPart = 8;                     // none of the parts that decide a state
constexpr std::uint32_t kPositionedOnly = 9;             // part 0 or 1 alone

}  // namespace halvorne::train_state

namespace halvorne::train_activity {

constexpr std::uint32_t kNone = 0;
constexpr std::uint32_t kFromCode0 = 3;         // the activity code 0
constexpr std::uint32_t kFromCode1 = 4;         // the activity code 1
constexpr std::uint32_t kFromCode3 = 1;         // the activity code 3
constexpr std::uint32_t kFromCode4 = 7;         // the activity code 4
constexpr std::uint32_t kMotionByte = 5;        // the motion part's byte that selects it
constexpr std::uint32_t kMotionWord = 6;        // the motion part's word that selects it
constexpr std::uint32_t kPart7Input3 = 8;       // part 7's fourth input
constexpr std::uint32_t kPart7Input2 = 10;      // part 7's third input
constexpr std::uint32_t kPart7Input1Clear = 9;  // part 7's second input is zero

}  // namespace halvorne::train_activity
