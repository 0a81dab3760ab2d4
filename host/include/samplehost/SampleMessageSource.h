// A message source whose description is whatever the test set.
#pragma once

#include "contracts/host/MessageSource.h"

#include <string>
#include <utility>

namespace samplehost {

class SampleMessageSource final : public MessageSource {
public:
    explicit SampleMessageSource(std::wstring text = {}) : text_(std::move(text)) {}

    void setText(std::wstring text) { text_ = std::move(text); }

    void describe(KVXCore::KVXString& text) const override;

private:
    std::wstring text_;
};

} // namespace samplehost
