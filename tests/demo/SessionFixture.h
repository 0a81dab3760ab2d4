// A review session in the test's own process, as the sample host plays it,
// through the registered Tessel.dll: what it prints goes to a file of its own,
// and the open document is compared by what a save of it writes.
#pragma once

#include "session/ReviewSession.h"

#include "hostcom/ComApartment.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace demotest {

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    demo::ReviewSession& session() { return *session_; }
    demo::Output& out() { return *out_; }
    // What the session has printed so far.
    std::wstring transcript();
    // The document as a save writes it; saving changes nothing the comparison sees.
    std::string fingerprint();
    // A file in the temporary folder, removed at the end of the test.
    std::wstring scratchFile(const std::wstring& name);
    void writeFile(const std::wstring& path, const std::string& bytes);

    demo::NewMarkup markup(const std::wstring& name, std::optional<demo::MarkupRef> parent = std::nullopt) const;

private:
    std::optional<hostcom::ComApartment> apartment_;
    HANDLE savedOutput_ = nullptr;
    HANDLE transcript_ = INVALID_HANDLE_VALUE;
    std::wstring transcriptPath_;
    std::unique_ptr<demo::Output> out_;
    std::unique_ptr<demo::ReviewSession> session_;
    std::vector<std::wstring> scratch_;
};

} // namespace demotest
