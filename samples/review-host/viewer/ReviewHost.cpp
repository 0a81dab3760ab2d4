// The sample viewer with Tessel's factory and id map set up over it by the review core.
#include "viewer/ReviewHost.h"

#include "DemoConstants.h"
#include "console/Failures.h"
#include "console/Text.h"

#include "hostcom/Scoped.h"
#include "samplehost/SampleTypedInstanceHelper.h"

#include <functional>
#include <utility>

namespace demo {

namespace {

// The core's set-up, its failure told as the host's own.
reviewcore::ReviewCore setUp(samplehost::SampleDocument& document,
                             const std::function<void(samplehost::SampleTypedInstanceHelper&)>& prepare)
{
    try {
        return reviewcore::ReviewCore(document, prepare);
    } catch (const reviewcore::CallFailed& failure) {
        throw ComFailure(failure.call(), failure.result());
    }
}

} // namespace

ReviewHost::ReviewHost(Output& out, const MarkupNames& names)
    : printer_(out, names), core_(setUp(document_, [this](samplehost::SampleTypedInstanceHelper& helper) {
          helper.source().setText(kMessageSourceText);
          printer_.listenTo(helper.dispatcher());
      }))
{
}

void ReviewHost::setUserName(std::optional<std::wstring> name)
{
    core_.viewer().setUserName(std::move(name));
}

std::wstring ReviewHost::userName() const
{
    hostcom::ScopedBstr name;
    check(core_.factory().GetUsername(name.receive()), L"GetUsername");
    return bstrText(name.get());
}

} // namespace demo
