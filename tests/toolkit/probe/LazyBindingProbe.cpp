// Uses the toolkit the ways that need care under lazy binding: its strings and
// properties, a class derived from one of its classes, one of its iterators,
// an exception thrown inside it and caught here, and an application message.
#include "LazyBindingProbe.h"

#include "contracts/kvx/KVXAppMessage.h"
#include "contracts/kvx/KVXException.h"
#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXPropertyContainer.h"
#include "contracts/kvx/KVXString.h"

#include <memory>

namespace {

// Counts how often its addProperty override runs, then lets the toolkit base do the real work, so
// the call crosses from this DLL into the toolkit.
class ProbeContainer : public KVXToolkit::KVXPropertyContainer {
public:
    ProbeContainer() : KVXPropertyContainer(KVXCore::KVXString(L"probe")) {}

    using KVXPropertyContainer::addProperty;

    void addProperty(KVXToolkit::KVXProperty* property, bool own) override
    {
        ++added;
        KVXPropertyContainer::addProperty(property, own);
    }

    int added = 0;
};

class ProbeMessage : public KVXApplicationFramework::KVXAppMessage {
public:
    unsigned long long messageType() const override { return 1; }
};

// Runs the checks in order and gives the number of the first that fails, from 1 to 5, or 0 when
// none does.
int run()
{
    const KVXCore::KVXString label(L"Label");
    if (label.chars() != 5 || !(label == L"Label")) {
        return 1;
    }
    const std::unique_ptr<ProbeContainer> container(new ProbeContainer);
    // Passing true hands the new property to the container, so nothing here deletes it.
    container->addProperty(new KVXToolkit::KVXProperty(label, L"probe", L"", L"string", L""), true);
    const std::unique_ptr<KVXCore::KVXIterator<KVXToolkit::KVXProperty*>> properties(
        container->getPropertiesInOrder(L""));
    if (container->added != 1 || !properties->valid() || !(properties->get()->value() == L"probe")) {
        return 2;
    }
    try {
        // The qualified call skips the counting override and goes straight into the toolkit, which
        // must throw for null; reaching the next line means it did not.
        container->KVXPropertyContainer::addProperty(nullptr, true);
        return 3;
    } catch (const KVXCore::KVXNullPointerException& error) {
        if (!(KVXCore::KVXString(error.type()) == L"KVXNullPointerException")) {
            return 4;
        }
    }
    // Compared with a baseline rather than zero, since other messages may already be alive in the
    // process.
    const int before = KVXApplicationFramework::KVXAppMessage::liveMessages();
    {
        const ProbeMessage message;
        if (KVXApplicationFramework::KVXAppMessage::liveMessages() != before + 1) {
            return 5;
        }
    }
    return 0;
}

} // namespace

// An exception must not leave through this C entry point, so an unexpected one becomes -1, a value
// no check uses.
extern "C" __declspec(dllexport) int __cdecl kvxProbeRun()
{
    try {
        return run();
    } catch (...) {
        return -1;
    }
}
