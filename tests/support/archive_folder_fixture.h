// A test that runs in a fresh folder of its own, with the archive forgotten before and after,
// so that it opens only the data.dat it writes there and the next user opens the real one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/archive.h"
#include "support/compound_fixture.h"

class CArchiveFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetArchive();
        cwd_ = std::make_unique<CScopedCurrentDir>(temp.Path());
    }
    void TearDown() override {
        cwd_.reset();
        ResetArchive();
    }
    /// Writes the test folder's data.dat.
    void WriteArchive(const std::vector<CompoundFixtureEntry>& entries) {
        ASSERT_TRUE(WriteCompoundFixture(temp.File("data.dat"), entries));
    }
    CTempFolder temp;
    std::unique_ptr<CScopedCurrentDir> cwd_;
};
