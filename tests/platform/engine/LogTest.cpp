// The log's capture keeps the latest lines only: a long run does not grow with its log, and what
// the console drains is still every line since the last drain that the capture kept.
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace sb {
namespace {

TEST(LogTest, TheCaptureKeepsABoundedNumberOfTheLatestLines) {
    Log::SetEcho(false);
    Log::Clear();
    Log::Info("first");
    ASSERT_EQ(Log::Drain().size(), 1u);
    const size_t written = 5 * Log::kKeptLines + 3;
    for (size_t i = 0; i < written; ++i) {
        Log::Warning("line " + std::to_string(i));
        ASSERT_LE(Log::Lines().size(), 2 * Log::kKeptLines);
    }
    EXPECT_GE(Log::Lines().size(), Log::kKeptLines);
    EXPECT_EQ(Log::Lines().back().text, "line " + std::to_string(written - 1));
    EXPECT_EQ(Log::Dropped() + Log::Lines().size(), written + 1);
    const auto drained = Log::Drain();
    EXPECT_EQ(drained.size(), Log::Lines().size()) << "the undrained lines that were kept";
    EXPECT_EQ(drained.back().text, "line " + std::to_string(written - 1));
    Log::Error("after");
    ASSERT_EQ(Log::Drain().size(), 1u);
    Log::Clear();
    Log::SetEcho(true);
}

}  // namespace
}  // namespace sb
